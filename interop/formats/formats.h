#pragma once
// Every format unit; formatlist.cpp puts them in their order.

#include "interop/formatunit.h"

namespace kelvari {

const FormatUnit &mozcFormat();
const FormatUnit &msImeFormat();
const FormatUnit &skkFormat();
const FormatUnit &atokFormat();
const FormatUnit &gboardFormat();
const FormatUnit &macOsFormat();
const FormatUnit &kotoeriFormat();
const FormatUnit &anthyFormat();
const FormatUnit &textFormat();

// "mozc 形式": what a file dialog's filter calls a format.
QString formatLabel(const char16_t *name);

} // namespace kelvari
