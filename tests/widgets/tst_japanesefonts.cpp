#include "widgets/japanesefonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace kelvari;

class TestJapaneseFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fonts::installSubstitutions(); }

    // The family a window gets is installed and is the one the name itself
    // would have been shown in: finding it first changes no text on screen.
    void nameShowsInItsInstalledFamily_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("fixed pitch") << fonts::gothic();
        QTest::newRow("proportional") << fonts::proportionalGothic();
    }
    void nameShowsInItsInstalledFamily() {
        QFETCH(QString, name);
        const QString family = fonts::installedFamily(name);
        QVERIFY(QFontDatabase::families().contains(family));
        QCOMPARE(fonts::named(name).family(), family);
        QCOMPARE(QFontInfo(QFont(name)).family(), QFontInfo(fonts::named(name)).family());
        const QFont sized = fonts::withPixels(name, 13);
        QCOMPARE(sized.family(), family);
        QCOMPARE(sized.pixelSize(), 13);
    }

    void otherNamesStayAsTheyAre() {
        QCOMPARE(fonts::installedFamily(QStringLiteral("Serif")), QStringLiteral("Serif"));
        QCOMPARE(fonts::named(QStringLiteral("Serif")).family(), QStringLiteral("Serif"));
    }
};

QTEST_MAIN(TestJapaneseFonts)
#include "tst_japanesefonts.moc"
