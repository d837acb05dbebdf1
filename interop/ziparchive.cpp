#include "interop/ziparchive.h"

#include "platform/sjis.h"
#include "platform/textcodec.h"

#include <zip.h>

#include <ctime>
#include <memory>

namespace kelvari {

namespace {

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct MemberCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
struct SourceFreer {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Member = std::unique_ptr<zip_file_t, MemberCloser>;
using Source = std::unique_ptr<zip_source_t, SourceFreer>;

struct ZipError {
    zip_error_t error;
    ZipError() { zip_error_init(&error); }
    ~ZipError() { zip_error_fini(&error); }
    ZipError(const ZipError &) = delete;
    ZipError &operator=(const ZipError &) = delete;
};

std::nullopt_t fail(QString *error, const QString &text) {
    if (error)
        *error = text;
    return std::nullopt;
}

QString quoted(const char *name) {
    // Archives made on Japanese systems often name their members in Shift-JIS.
    const QByteArrayView bytes(name);
    return QString::fromUtf16(u"「") +
           decodeStrict(bytes, TextEncoding::Utf8).value_or(sjis::decode(bytes)) +
           QString::fromUtf16(u"」");
}

QString brokenMember(const char *name) {
    return QString::fromUtf16(u"ZIP 書庫の") + quoted(name) + QString::fromUtf16(u"が壊れています");
}

// 2000-01-01 12:00 local time: libzip stores the member's time as local date
// and time fields, so the same fields come out under every time zone.
time_t fixedMemberTime() {
    std::tm fields{};
    fields.tm_year = 2000 - 1900;
    fields.tm_mon = 0;
    fields.tm_mday = 1;
    fields.tm_hour = 12;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

} // namespace

std::optional<QByteArray> readZipMember(QByteArrayView zip, const char *name, QString *error) {
    const QString notZip = QString::fromUtf16(u"ZIP 書庫ではないか、壊れています");
    if (zip.isEmpty()) // libzip would take no bytes for an archive without members
        return fail(error, notZip);
    ZipError openError;
    Source source(
        zip_source_buffer_create(zip.data(), zip_uint64_t(zip.size()), 0, &openError.error));
    if (!source)
        return fail(error, QString::fromUtf16(u"ZIP 書庫を読むためのメモリが足りません"));
    Archive archive(
        zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &openError.error));
    if (!archive)
        return fail(error, notZip);
    source.release(); // the archive owns it now

    zip_int64_t index = zip_name_locate(archive.get(), name, 0);
    if (index < 0)
        index = zip_name_locate(archive.get(), name, ZIP_FL_NODIR);
    if (index < 0)
        return fail(error, QString::fromUtf16(u"ZIP 書庫に") + quoted(name) +
                               QString::fromUtf16(u"がありません"));

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return fail(error, brokenMember(name));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return fail(error, quoted(name) + QString::fromUtf16(u"は暗号化されているため読めません"));
    if ((stat.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(stat.comp_method, 0))
        return fail(error, quoted(name) + QString::fromUtf16(u"は読めない方式で圧縮されています"));
    if (stat.size > zip_uint64_t(maxZipMemberSize))
        return fail(error,
                    quoted(name) + QString::fromUtf16(u"が大きすぎます（512 MB まで読めます）"));

    Member member(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!member)
        return fail(error, brokenMember(name));
    // The size in the directory may lie; what is read is held to it, and the
    // checksum is only checked when the member is read to its end.
    const qsizetype declared = qsizetype(stat.size);
    QByteArray contents;
    // A lying directory must not make us take half a gigabyte up front.
    contents.reserve(qMin(declared, qsizetype(16) * 1024 * 1024));
    char chunk[64 * 1024];
    zip_int64_t got = 0;
    while ((got = zip_fread(member.get(), chunk, sizeof chunk)) > 0) {
        if (got > declared - contents.size())
            return fail(error, brokenMember(name));
        contents.append(chunk, qsizetype(got));
    }
    if (got < 0 || contents.size() != declared)
        return fail(error, brokenMember(name));
    return contents;
}

QByteArray writeZip(const char *memberName, QByteArrayView contents) {
    ZipError openError;
    Source target(zip_source_buffer_create(nullptr, 0, 0, &openError.error));
    if (!target)
        return {};
    Archive archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &openError.error));
    if (!archive)
        return {};
    zip_source_keep(target.get()); // both the archive and we hold it now

    zip_source_t *data =
        zip_source_buffer(archive.get(), contents.data(), zip_uint64_t(contents.size()), 0);
    if (!data)
        return {};
    const zip_int64_t index = zip_file_add(archive.get(), memberName, data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        return {};
    }
    // The fastest level: a long list still exports at once, and word lists
    // compress well at any level.
    if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1) != 0 ||
        zip_file_set_mtime(archive.get(), zip_uint64_t(index), fixedMemberTime(), 0) != 0)
        return {};
    if (zip_close(archive.get()) != 0)
        return {};
    archive.release(); // closed, and freed by zip_close

    if (zip_source_open(target.get()) != 0)
        return {};
    QByteArray bytes;
    if (zip_source_seek(target.get(), 0, SEEK_END) == 0) {
        const zip_int64_t size = zip_source_tell(target.get());
        if (size >= 0 && zip_source_seek(target.get(), 0, SEEK_SET) == 0) {
            bytes.resize(qsizetype(size));
            if (zip_source_read(target.get(), bytes.data(), zip_uint64_t(size)) != size)
                bytes.clear();
        }
    }
    zip_source_close(target.get());
    return bytes;
}

} // namespace kelvari
