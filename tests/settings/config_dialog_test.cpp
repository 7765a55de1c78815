// The configuration dialog: each Apply takes effect at once and reports
// exactly its change; OK applies both; Cancel keeps what was
// applied.
#include "settings/app_settings.h"
#include "settings/dialog/tavlo_config_dlg.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <utility>
#include <vector>

namespace kolvex::testing {
namespace {

// Tags that tell the two dialog signals apart in Owner's records.
enum Change { kMap, kLanguage };

// The main window as the dialog sees it: it records what the dialog reports.
class Owner : public QWidget {
public:
    // One pair per emitted signal, in arrival order: the tag, then the map type or language row
    // the signal carried.
    std::vector<std::pair<int, qint64>> messages;
    // Must run before any click, because signals emitted earlier are not recorded. Each test calls
    // it right after constructing the dialog.
    void Listen(CTavloConfigDlg& dialog) {
        connect(&dialog, &CTavloConfigDlg::mapChanged, this,
                [this](int type) { messages.emplace_back(kMap, type); });
        connect(&dialog, &CTavloConfigDlg::languageChanged, this,
                [this](int row) { messages.emplace_back(kLanguage, row); });
    }
    // Hands back what was recorded and leaves the list empty, so each check sees only what
    // happened since the previous Take.
    std::vector<std::pair<int, qint64>> Take() { return std::exchange(messages, {}); }
};

using Messages = std::vector<std::pair<int, qint64>>;

class ConfigDialogTest : public ::testing::Test {
protected:
    // CAppSettings is one shared instance, so every test starts from English and map type 0. Take
    // drops anything recorded before the test body runs.
    void SetUp() override {
        settings().SetLanguage(kEnglishIndex);
        settings().SetMapType(0);
        owner.Take();
    }
    // Restores English so a language applied by one test cannot reach later tests. The map type is
    // reset by the next SetUp instead.
    void TearDown() override { settings().SetLanguage(kEnglishIndex); }
    static CAppSettings& settings() { return CAppSettings::GetInstance(); }
    // Reads the raw stored text, so tests check what was written rather than what the dialog
    // holds.
    static QString Stored(const char* key) {
        return settings().ReadString(KolvexIni::kSectionUI, key);
    }
    Owner owner;
};

TEST_F(ConfigDialogTest, OpensWithTheStoredChoicesAndEveryLanguageInItsOwnWords) {
    // Written directly as 3, yet the dialog selects entry 1 of only two entries, so the stored
    // number is not used as a combo index as it stands.
    settings().WriteInt(KolvexIni::kSectionUI, KolvexIni::kMap, 3);
    settings().SetLanguage(FindLanguageIndex("GER"));
    CTavloConfigDlg dialog(&owner);
    owner.Listen(dialog);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_cbMap->currentIndex(), 1);
    EXPECT_EQ(dialog.m_cbMap->count(), 2);
    EXPECT_EQ(dialog.m_cbMap->itemText(0), LoadLangString(StringId::MapType0));
    EXPECT_EQ(dialog.m_cbLanguage->currentIndex(), FindLanguageIndex("GER"));
    ASSERT_EQ(dialog.m_cbLanguage->count(), kLanguageCount);
    // Rows follow the language table order, and each name is in its own script: row 9 is Korean,
    // row 4 Russian.
    EXPECT_EQ(dialog.m_cbLanguage->itemText(9), QString::fromUtf8("한국어"));
    EXPECT_EQ(dialog.m_cbLanguage->itemText(4), QString::fromUtf8("Русский"));
    EXPECT_EQ(dialog.windowTitle(), LoadLangString(StringId::ConfigCaption));
    EXPECT_EQ(dialog.m_grpLanguage->title(), LoadLangString(StringId::SelectLanguage));
    // Opening and filling the dialog must emit nothing.
    EXPECT_TRUE(owner.Take().empty());
}

TEST_F(ConfigDialogTest, EachApplyPostsExactlyItsMessageAndWritesItsSetting) {
    CTavloConfigDlg dialog(&owner);
    owner.Listen(dialog);
    dialog.OnInitDialog();
    dialog.m_cbMap->setCurrentIndex(1);
    QTest::mouseClick(dialog.m_btnApplyMap, Qt::LeftButton);
    EXPECT_EQ(owner.Take(), (Messages{{kMap, 1}}));
    EXPECT_EQ(Stored(KolvexIni::kMap), "1");
    EXPECT_EQ(dialog.m_nMapType, 1);
    // Applying the map leaves the stored language untouched.
    EXPECT_EQ(Stored(KolvexIni::kLangId), "ENG");

    // Kept so the check below can show that a language switch does not relabel the map entries.
    const QString englishMap = dialog.m_cbMap->itemText(1);
    dialog.m_cbLanguage->setCurrentIndex(FindLanguageIndex("RUS"));
    QTest::mouseClick(dialog.m_btnApplyLanguage, Qt::LeftButton);
    // The signal carries the row, 4 for RUS, not the code.
    EXPECT_EQ(owner.Take(), (Messages{{kLanguage, 4}}));
    EXPECT_EQ(Stored(KolvexIni::kLangId), "RUS");
    EXPECT_EQ(settings().LanguageIndex(), 4);
    // The dialog speaks Russian at once; the map entries stay as opened.
    EXPECT_EQ(dialog.windowTitle(), LoadLangString(StringId::ConfigCaption));
    // Fails if the caption lookup still returned the English text.
    EXPECT_NE(dialog.windowTitle(), "Config");
    EXPECT_EQ(dialog.m_btnApplyMap->text(), LoadLangString(StringId::ButtonApply));
    EXPECT_EQ(dialog.m_grpMap->title(), LoadLangString(StringId::SelectMap));
    EXPECT_EQ(dialog.m_cbMap->itemText(1), englishMap);
    EXPECT_EQ(dialog.m_cbMap->currentIndex(), 1);
    EXPECT_EQ(Stored(KolvexIni::kMap), "1");
}

TEST_F(ConfigDialogTest, CancelKeepsWhatWasApplied) {
    CTavloConfigDlg dialog(&owner);
    owner.Listen(dialog);
    dialog.OnInitDialog();
    dialog.m_cbMap->setCurrentIndex(1);
    QTest::mouseClick(dialog.m_btnApplyMap, Qt::LeftButton);
    dialog.m_cbLanguage->setCurrentIndex(FindLanguageIndex("CHS"));
    QTest::mouseClick(dialog.m_btnApplyLanguage, Qt::LeftButton);
    // Drops the two messages of the applied changes, so only Cancel's effect is checked.
    owner.Take();
    // An unapplied map choice, which Cancel must discard.
    dialog.m_cbMap->setCurrentIndex(0);
    QTest::mouseClick(dialog.m_btnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_EQ(settings().ReadMapType(), 1);
    EXPECT_EQ(Stored(KolvexIni::kLangId), "CHS");
    // Row 1 is CHS: the applied language survives Cancel.
    EXPECT_EQ(settings().LanguageIndex(), 1);
}

TEST_F(ConfigDialogTest, OkAppliesBoth) {
    CTavloConfigDlg dialog(&owner);
    owner.Listen(dialog);
    dialog.OnInitDialog();
    dialog.m_cbMap->setCurrentIndex(1);
    dialog.m_cbLanguage->setCurrentIndex(FindLanguageIndex("UKR"));
    QTest::mouseClick(dialog.m_btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // OK reports the map before the language. Row 15 is UKR.
    EXPECT_EQ(owner.Take(), (Messages{{kMap, 1}, {kLanguage, 15}}));
    EXPECT_EQ(dialog.m_nMapType, 1);
    EXPECT_EQ(Stored(KolvexIni::kMap), "1");
    EXPECT_EQ(Stored(KolvexIni::kLangId), "UKR");
    EXPECT_EQ(dialog.m_cbMap->currentIndex(), 1);

    // Unchanged, OK still writes and announces both.
    settings().WriteString(KolvexIni::kSectionUI, KolvexIni::kLangId, QString());
    CTavloConfigDlg again(&owner);
    owner.Listen(again);
    again.OnInitDialog();
    QTest::mouseClick(again.m_btnOk, Qt::LeftButton);
    EXPECT_EQ(owner.Take(), (Messages{{kMap, 1}, {kLanguage, 15}}));
    EXPECT_EQ(Stored(KolvexIni::kLangId), "UKR");
}

TEST_F(ConfigDialogTest, TheLanguageIsOnlyChosenAndTypedMapTextFallsBack) {
    CTavloConfigDlg dialog(&owner);
    owner.Listen(dialog);
    dialog.OnInitDialog();
    // Typing into the language list picks a listed language, never a text.
    EXPECT_FALSE(dialog.m_cbLanguage->isEditable());
    QTest::keyClicks(dialog.m_cbLanguage, "Klingon");
    EXPECT_NE(dialog.m_cbLanguage->currentText(), QStringLiteral("Klingon"));
    EXPECT_GE(dialog.m_cbLanguage->currentIndex(), 0);
    EXPECT_EQ(dialog.m_cbLanguage->itemText(dialog.m_cbLanguage->currentIndex()),
              dialog.m_cbLanguage->currentText());
    EXPECT_TRUE(owner.Take().empty());
    // Typing alone applies nothing.
    EXPECT_EQ(settings().LanguageIndex(), kEnglishIndex);
    // A map list without a valid choice falls back to the first map.
    settings().SetMapType(1);
    dialog.m_cbMap->setEditText("Mars");
    // Whatever the edit text holds, Apply must send map 0 and store it.
    QTest::mouseClick(dialog.m_btnApplyMap, Qt::LeftButton);
    EXPECT_EQ(owner.Take(), (Messages{{kMap, 0}}));
    EXPECT_EQ(settings().ReadMapType(), 0);
}

} // namespace
} // namespace kolvex::testing
