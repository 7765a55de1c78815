// The window's tooltips and accessible names: one tool per control in the
// current language, rebuilt when the language changes, each tip one whole
// line whatever the language.
#include "test_window.h"

#include "app/window_messages.h"
#include "settings/app_settings.h"
#include "settings/language_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>

namespace kolvex::testing {
namespace {

// String ids passed to LoadLangString to get the play button's and the auto-next button's texts in
// the chosen language.
constexpr unsigned kPlayTip = 134;
constexpr unsigned kAutoNextTip = 189;
// The number of controls that carry a tool; switching languages must keep this count, not add to
// it.
constexpr int kTools = 25;

// The language is shared by the whole program, so the destructor sets English back after each
// test.
class TooltipsTest : public ::testing::Test {
protected:
    ~TooltipsTest() override { CAppSettings::GetInstance().SetLanguage(kEnglishIndex); }
    // Chooses the language by its code, then sends the window its language-changed message
    // directly, so the rebuild is done when this returns.
    void SwitchTo(const char16_t* code) {
        CAppSettings::GetInstance().SetLanguage(FindLanguageIndex(QString::fromUtf16(code)));
        CWindowMessageEvent changed(WM_LANGUAGE_CHANGED);
        QCoreApplication::sendEvent(&window, &changed);
    }
    TestWindow window;
};

TEST_F(TooltipsTest, EveryControlIsOneToolInTheCurrentLanguage) {
    EXPECT_EQ(window.m_toolTip.ToolWindows().size(), kTools);
    EXPECT_EQ(window.m_btnPlay.accessibleName(), "Play/Pause video");
    EXPECT_EQ(window.m_speed.accessibleName(), "Change Speed Unit KPH/MPH.");
    EXPECT_EQ(window.m_volumeSlider.toolTip(), "Volume");

    // After the switch the tools are rebuilt, one per control with one picture each, and their
    // texts come from the language's strings.
    SwitchTo(u"RUS");
    EXPECT_EQ(window.m_toolTip.ToolWindows().size(), kTools) << "each control once";
    EXPECT_EQ(window.m_toolTip.ToolImages().size(), kTools);
    EXPECT_EQ(window.m_btnPlay.accessibleName(), LoadLangString(kPlayTip));
    EXPECT_NE(window.m_btnPlay.accessibleName(), "Play/Pause video");
    EXPECT_EQ(window.m_btnAutoNext.toolTip(), LoadLangString(kAutoNextTip));
}

// The tip is one line beside its picture, wide enough for its bold label,
// in every language.
TEST_F(TooltipsTest, NoTipIsCutOrWrappedInAnyLanguage) {
    window.setGeometry(100, 100, 1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CToolTipWindow& tip = window.m_toolTip.TipWindow();
    // Goes through every language and, in each, asks every control for its tip with a help event
    // at the control's centre.
    for (int language = 0; language < kLanguageCount; ++language) {
        CAppSettings::GetInstance().SetLanguage(language);
        CWindowMessageEvent changed(WM_LANGUAGE_CHANGED);
        QCoreApplication::sendEvent(&window, &changed);
        for (const QPointer<QWidget>& control : window.m_toolTip.ToolWindows()) {
            const QPoint at = control->rect().center();
            QHelpEvent help(QEvent::ToolTip, at, control->mapToGlobal(at));
            QCoreApplication::sendEvent(control, &help);
            ASSERT_TRUE(tip.isVisible());
            QFont bold = tip.font();
            bold.setBold(true);
            const QString label = control->toolTip();
            EXPECT_EQ(tip.Label(), label);
            // The tip must be wide enough for the bold label plus 32 pixels, and at most 48 high,
            // so it stays one line beside its picture.
            EXPECT_GE(tip.width(), 32 + QFontMetrics(bold).horizontalAdvance(label))
                << GetLanguageCode(language).toStdString() << ": " << label.toStdString();
            EXPECT_LE(tip.height(), 48) << "one line beside the picture";
            window.m_toolTip.HideTip();
        }
    }
}

// A double-click on the speed readout switches Km/h to MPH, and the window stays not maximized.
TEST_F(TooltipsTest, ADoubleClickOnTheReadoutSwitchesItsUnit) {
    window.setGeometry(100, 100, 1000, 700);
    window.show();
    window.LayoutControls(1000, 700);
    ASSERT_EQ(window.m_speed.UnitText(), "Km/h");
    QTest::mouseDClick(&window, Qt::LeftButton, {}, window.m_speed.geometry().center());
    EXPECT_EQ(window.m_speed.UnitText(), "MPH");
    EXPECT_EQ(window.m_bMaximized, 0);
}

} // namespace
} // namespace kolvex::testing
