// The language table, the string-table files and the English fallback.
#include "language_table.h"
#include "string_tables.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks all 16 rows in both directions, index to code and code back to index, plus each row's
// numeric identifier.
TEST(LanguageTable, RowsAndIdentifiers) {
    const char* codes[] = {"ENG", "CHS", "CHT", "ESP", "RUS", "POR", "JPN", "GER",
                           "FRA", "KOR", "ITA", "LAT", "POL", "ROM", "SLV", "UKR"};
    // Numeric identifiers in the same row order as codes.
    const unsigned ids[] = {0x0409, 0x0804, 0x0404, 0x040A, 0x0419, 0x0816, 0x0411, 0x0407,
                            0x040C, 0x0412, 0x0410, 0x0426, 0x0415, 0x0418, 0x041B, 0x0422};
    for (int i = 0; i < kLanguageCount; ++i) {
        EXPECT_EQ(GetLanguageCode(i).toStdString(), codes[i]);
        EXPECT_EQ(FindLanguageIndex(QString::fromLatin1(codes[i])), i);
        EXPECT_EQ(LanguageIdOf(i), ids[i]) << codes[i];
    }
    // Each name as its speakers write it at the head of a menu item.
    const char* names[] = {"English",  "简体中文",  "繁體中文",   "Español",
                           "Русский",  "Português", "日本語",     "Deutsch",
                           "Français", "한국어",    "Italiano",   "Latviešu",
                           "Polski",   "Română",    "Slovenčina", "Українська"};
    for (int i = 0; i < kLanguageCount; ++i)
        EXPECT_EQ(GetLanguageName(GetLanguageCode(i)).toStdString(), names[i]) << codes[i];
    // Indices outside 0 to 15 give an empty code rather than a neighbouring row.
    EXPECT_TRUE(GetLanguageCode(-1).isEmpty());
    EXPECT_TRUE(GetLanguageCode(16).isEmpty());
}

// Matching is case- and space-sensitive, and a partial code never matches.
TEST(LanguageTable, CodesMatchExactlyOrNotAtAll) {
    for (const char* code : {"eng", "Eng", "ENG ", "EN", "XYZ", ""})
        EXPECT_EQ(FindLanguageIndex(QString::fromLatin1(code)), -1) << code;

    // A failed selection leaves the index as it was; a match overwrites it with the row, 9 for
    // KOR.
    int index = 4;
    EXPECT_FALSE(SelectLanguageByCode(index, "rus"));
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(SelectLanguageByCode(index, "KOR"));
    EXPECT_EQ(index, 9);
}

TEST(StringTableFile, ParsesEscapesAndReportsBadLines) {
    // The comment line and the blank line are skipped without a report, and CRLF endings are
    // accepted.
    const QByteArray data = "# header\r\n"
                            "\r\n"
                            "101\tA\\nB\\tC\\\\D %s\r\n"
                            "abc\tnot a number\n"
                            "102 no tab\n"
                            "103\tbad \\q escape\n"
                            "101\trepeated\n"
                            "104\t\xC3\x28 broken UTF-8\n"
                            "105\t  blanks kept  \n";
    QStringList problems;
    // Bad lines are reported one by one, while the good lines around them still load.
    const StringTable table = ParseStringTable(data, &problems);
    // Only 101 and 105 survive. The second 101 is reported, and the first text is kept.
    ASSERT_EQ(table.size(), 2u);
    // The escapes for newline, tab and backslash are decoded, while %s passes through unchanged.
    EXPECT_EQ(table.at(101).toStdString(), "A\nB\tC\\D %s");
    // Spaces around the text are preserved.
    EXPECT_EQ(table.at(105).toStdString(), "  blanks kept  ");
    const QStringList expected = {"line 4", "line 5", "line 6", "line 7", "line 8"};
    ASSERT_EQ(problems.size(), expected.size()) << problems.join('|').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(problems[i].startsWith(expected[i])) << problems[i].toStdString();

    const QString awkward = QStringLiteral("line\nnext\ttab \\n literal");
    // Escaping then parsing gives back the text, including a literal backslash-n that must not
    // turn into a newline.
    EXPECT_EQ(ParseStringTable("7\t" + EscapeTableText(awkward).toUtf8()).at(7), awkward);
}

TEST(StringTables, MissingOrEmptyTextFallsBackToEnglish) {
    TempFolder tmp;
    // English is the fallback source. Each other file shows one way a text can be absent.
    TempFolder::WriteFile(tmp.Path("ENG.txt"), "107\tOK\n108\tCancel\n");
    TempFolder::WriteFile(tmp.Path("GER.txt"), "107\tOK\n108\t\n");          // empty text
    TempFolder::WriteFile(tmp.Path("FRA.txt"), "107\tD'accord\n");           // 108 missing
    TempFolder::WriteFile(tmp.Path("ESP.txt"), "107\tAceptar\n999\tSolo\n"); // id English lacks
    // Loads from the temporary folder instead of the built-in set.
    const CStringTables tables(tmp.Root());
    const int ger = FindLanguageIndex("GER");
    const int fra = FindLanguageIndex("FRA");
    const int esp = FindLanguageIndex("ESP");
    const int rus = FindLanguageIndex("RUS"); // no file at all

    EXPECT_EQ(tables.Lookup(ger, 108).toStdString(), "Cancel");
    EXPECT_EQ(tables.Lookup(fra, 108).toStdString(), "Cancel");
    EXPECT_EQ(tables.Lookup(fra, 107).toStdString(), "D'accord");
    // An id only the language's own file has is still served.
    EXPECT_EQ(tables.Lookup(esp, 999).toStdString(), "Solo");
    // A language with no file falls back wholly to English, and the missing file is listed among
    // its problems.
    EXPECT_EQ(tables.Lookup(rus, 107).toStdString(), "OK");
    EXPECT_TRUE(tables.Lookup(ger, 999).isEmpty()) << "missing in English too";
    // For an out-of-range row, either an empty text or the English one is accepted.
    EXPECT_TRUE(tables.Lookup(-1, 107).isEmpty() || tables.Lookup(-1, 107) == "OK");
    EXPECT_FALSE(tables.Problems(rus).isEmpty());
    // An empty text is no problem to report; it simply falls back.
    EXPECT_TRUE(tables.Problems(ger).isEmpty());
}

// Every language carries every text the program shows, with the same
// placeholders, so no message loses its file name in some language.
TEST(BuiltinStringTables, EveryLanguageHasEveryTextWithItsPlaceholders) {
    // The four ranges give 41 + 53 + 37 + 24 = 155 ids, and the five single ids bring the total to
    // the 160 asserted below.
    std::set<unsigned> expectedIds = {144, 145};
    for (unsigned id = 101; id <= 141; ++id)
        expectedIds.insert(id);
    for (unsigned id = 179; id <= 231; ++id)
        expectedIds.insert(id);
    for (unsigned id = 250; id <= 286; ++id)
        expectedIds.insert(id);
    expectedIds.insert(245); // a snapshot that could not be written
    // The clip export.
    for (unsigned id = 300; id <= 323; ++id)
        expectedIds.insert(id);
    // The whole drive's route.
    expectedIds.insert(330);
    expectedIds.insert(331);
    ASSERT_EQ(expectedIds.size(), 160u);

    // Every language is checked against English, the fallback of all others.
    const CStringTables& tables = CStringTables::Builtin();
    const StringTable& english = tables.Table(kEnglishIndex);
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        const std::string code = GetLanguageCode(lang).toStdString();
        EXPECT_TRUE(tables.Problems(lang).isEmpty())
            << code << ": " << tables.Problems(lang).join("; ").toStdString();
        const StringTable& table = tables.Table(lang);
        std::set<unsigned> ids;
        for (const auto& [id, text] : table) {
            ids.insert(id);
            // A text of only whitespace counts as missing.
            EXPECT_FALSE(text.trimmed().isEmpty()) << code << " " << id;
            // An id English lacks would have no fallback; this assertion ends the whole test, not
            // just this language.
            ASSERT_TRUE(english.count(id)) << code << " has " << id << ", English has not";
            EXPECT_EQ(text.count(QLatin1String("%s")), english.at(id).count(QLatin1String("%s")))
                << code << " " << id;
            // Counting every % on top of %s also catches other format specifiers and a bare
            // percent sign.
            EXPECT_EQ(text.count(QLatin1Char('%')), english.at(id).count(QLatin1Char('%')))
                << code << " " << id << ": a stray % would be taken for a placeholder";
        }
        EXPECT_EQ(ids, expectedIds) << code;
        // Text 101 is a menu item and must carry exactly one ampersand, its accelerator mark.
        EXPECT_EQ(tables.Text(lang, 101).count(QLatin1Char('&')), 1) << code;
    }
    // The texts that are formatted with a file name.
    EXPECT_EQ(tables.Text(kEnglishIndex, 141).toStdString(),
              "File \"%s\" is already exist. Are you sure to overwrite it?");
    EXPECT_EQ(tables.Text(kEnglishIndex, 126).toStdString(), "Save KML file:%s Failed.");
}

} // namespace
