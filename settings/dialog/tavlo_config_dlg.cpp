/*
 * A settings dialog with two groups: a map group (map type list, speed-route and group-route check
 * boxes, Apply) and a language group (language list, Apply), plus OK and Cancel. The constructor
 * only builds and wires the controls. The first show fills them from CAppSettings through
 * OnInitDialog. ApplyTexts then sets the current language's strings and calls LayoutControls,
 * which places everything from dialog-unit template places, widening boxes to fit longer text.
 * Each Apply writes its group's settings and emits mapChanged or languageChanged. OK applies both
 * groups and then closes.
 */
#include "tavlo_config_dlg.h"

#include "settings/app_settings.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"
#include "ui_common/dialog_units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace kolvex {

namespace {

// Rows in the map list. A stored type at or beyond it shows as row 0 on first show, and accept
// clamps to the last row.
constexpr int kMapEntries = 2;

// The template width, or the text's width plus 16 pixels when that is wider. For example, template
// 75 and text 80 gives 96.
int ButtonWidth(const QPushButton* button, int templateWidth) {
    return std::max(templateWidth, button->fontMetrics().horizontalAdvance(button->text()) + 16);
}

} // namespace

CTavloConfigDlg::CTavloConfigDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ConfigDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_grpMap = new QGroupBox(QStringLiteral("Map Option"), this);
    m_cbMap = new QComboBox(this);
    m_chkSpeedRoute = new QCheckBox(this);
    m_chkGroupRoute = new QCheckBox(this);
    m_btnApplyMap = new QPushButton(QStringLiteral("Apply"), this);
    m_grpLanguage = new QGroupBox(QStringLiteral("Language"), this);
    m_cbLanguage = new QComboBox(this);
    m_btnApplyLanguage = new QPushButton(QStringLiteral("Apply"), this);
    // The map list keeps its text field; a language is only chosen.
    m_cbMap->setEditable(true);
    // Typed text is never added as an item, so SelectedRow can tell typed text from a chosen row
    // by comparing texts.
    m_cbMap->setInsertPolicy(QComboBox::NoInsert);
    for (QComboBox* list : {m_cbMap, m_cbLanguage}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->raise(); // in front of its group box
    }
    m_chkSpeedRoute->raise();
    m_chkGroupRoute->raise();
    m_btnApplyMap->raise();
    m_btnApplyLanguage->raise();
    // Only OK is the default button, so Enter presses OK and never an Apply or Cancel.
    for (QPushButton* button : {m_btnCancel, m_btnApplyMap, m_btnApplyLanguage})
        button->setAutoDefault(false);
    m_btnOk->setDefault(true);
    // Tab order follows the layout: the map group top to bottom, then the language group, then OK
    // and Cancel.
    setTabOrder(m_cbMap, m_chkSpeedRoute);
    setTabOrder(m_chkSpeedRoute, m_chkGroupRoute);
    setTabOrder(m_chkGroupRoute, m_btnApplyMap);
    setTabOrder(m_btnApplyMap, m_cbLanguage);
    setTabOrder(m_cbLanguage, m_btnApplyLanguage);
    setTabOrder(m_btnApplyLanguage, m_btnOk);
    setTabOrder(m_btnOk, m_btnCancel);

    connect(m_btnOk, &QPushButton::clicked, this, &CTavloConfigDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CTavloConfigDlg::reject);
    connect(m_btnApplyMap, &QPushButton::clicked, this, &CTavloConfigDlg::OnApplyMap);
    connect(m_btnApplyLanguage, &QPushButton::clicked, this, &CTavloConfigDlg::OnApplyLanguage);
}

void CTavloConfigDlg::showEvent(QShowEvent* event) {
    // Filling happens once per object; later shows keep whatever the controls hold instead of
    // rereading the settings.
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CTavloConfigDlg::OnInitDialog() {
    m_bInitialised = true;
    CAppSettings& settings = CAppSettings::GetInstance();
    // Cleared first so that the items are never duplicated.
    m_cbLanguage->clear();
    for (const LanguageEntry& language : g_LanguageTable)
        m_cbLanguage->addItem(QString::fromUtf16(language.name));
    m_cbMap->clear();
    m_cbMap->addItem(LoadLangString(StringId::MapType0));
    m_cbMap->addItem(LoadLangString(StringId::MapType1));
    // Items were added in table order, so the stored table row is also the list row.
    m_cbLanguage->setCurrentIndex(settings.LanguageIndex());
    // Runs after the lists are filled, so the layout sizes the contents-adjusted lists by their
    // real items.
    ApplyTexts();
    const int mapType = settings.ReadMapType();
    // A type outside the list falls back to row 0.
    m_nMapType = mapType < kMapEntries ? mapType : 0;
    m_cbMap->setCurrentIndex(m_nMapType);
    m_chkSpeedRoute->setChecked(
        settings.ReadInt(KolvexIni::kSectionUI, KolvexIni::kRouteSpeed, 0) != 0);
    m_chkGroupRoute->setChecked(
        settings.ReadInt(KolvexIni::kSectionUI, KolvexIni::kGroupRoute, 0) != 0);
}

void CTavloConfigDlg::ApplyTexts() {
    setWindowTitle(LoadLangString(StringId::ConfigCaption));
    m_btnOk->setText(LoadLangString(StringId::ButtonOk));
    m_btnCancel->setText(LoadLangString(StringId::ButtonCancel));
    m_btnApplyLanguage->setText(LoadLangString(StringId::ButtonApply));
    m_btnApplyMap->setText(LoadLangString(StringId::ButtonApply));
    m_grpMap->setTitle(LoadLangString(StringId::SelectMap));
    m_chkSpeedRoute->setText(LoadLangString(StringId::RouteBySpeed));
    m_chkGroupRoute->setText(LoadLangString(StringId::GroupRoute));
    m_grpLanguage->setTitle(LoadLangString(StringId::SelectLanguage));
    LayoutControls();
}

// Gives the current row only when the field's text equals that row's item. With no row, or with
// edited text (row 1 showing typed text), it gives -1.
int CTavloConfigDlg::SelectedRow(const QComboBox* list) {
    const int row = list->currentIndex();
    if (row < 0 || list->currentText() != list->itemText(row))
        return -1;
    return row;
}

void CTavloConfigDlg::OnApplyMap() {
    // Any result but row 1 stores type 0, including typed text. The type and both route flags are
    // written, then listeners get the stored type.
    m_nMapType = SelectedRow(m_cbMap) == 1 ? 1 : 0;
    CAppSettings::GetInstance().SetMapType(m_nMapType);
    CAppSettings::GetInstance().WriteInt(KolvexIni::kSectionUI, KolvexIni::kRouteSpeed,
                                         m_chkSpeedRoute->isChecked() ? 1 : 0);
    CAppSettings::GetInstance().WriteInt(KolvexIni::kSectionUI, KolvexIni::kGroupRoute,
                                         m_chkGroupRoute->isChecked() ? 1 : 0);
    emit mapChanged(m_nMapType);
}

void CTavloConfigDlg::OnApplyLanguage() {
    const int index = SelectedRow(m_cbLanguage);
    // Text typed into the list that names no language changes nothing.
    if (!CAppSettings::GetInstance().SetLanguage(index))
        return;
    // The map row and any typed text are kept across ApplyTexts and put back afterwards, so the
    // field shows what the user had.
    const int map = m_cbMap->currentIndex();
    const QString typedMap = m_cbMap->currentText();
    ApplyTexts();
    m_cbMap->setCurrentIndex(map);
    m_cbMap->setEditText(typedMap);
    emit languageChanged(index);
}

void CTavloConfigDlg::accept() {
    // Map settings are written and mapChanged is emitted before the language is handled.
    OnApplyMap();
    CAppSettings& settings = CAppSettings::GetInstance();
    const int index = SelectedRow(m_cbLanguage);
    // Texts are refreshed only when a language row is selected.
    if (settings.SetLanguage(index))
        ApplyTexts();
    // Resyncs the list with the stored type, clamped to the last row.
    m_cbMap->setCurrentIndex(std::min(settings.ReadMapType(), kMapEntries - 1));
    // Emitted for any selected row, including the language already in force.
    if (index >= 0)
        emit languageChanged(index);
    QDialog::accept();
}

void CTavloConfigDlg::LayoutControls() {
    // The template's places in dialog units; a group box grows to hold a
    // longer title or list, and what stands right of it moves along.
    struct Group {
        QGroupBox* box;
        QComboBox* list;
        QPushButton* apply;
        QRect boxPlace, listPlace, applyPlace;
    };
    const Group groups[] = {
        {m_grpMap, m_cbMap, m_btnApplyMap, DluRect(6, 3, 101, 83), DluRect(22, 23, 74, 12),
         DluRect(29, 55, 50, 14)},
        {m_grpLanguage, m_cbLanguage, m_btnApplyLanguage, DluRect(117, 3, 101, 83),
         DluRect(135, 23, 66, 12), DluRect(143, 55, 50, 14)},
    };
    // 10 dialog units: the language box's left edge (117) minus the map box's right edge (6 +
    // 101).
    const int gap = DluToPixelsX(117 - 107);
    // The map group's two boxes stand one below the other under its list;
    // both groups' buttons and boxes move down as far as they need.
    const int rowGap = DluToPixelsY(3);
    const int listBottom =
        DluToPixelsY(23) + std::max(DluToPixelsY(12), m_cbMap->sizeHint().height());
    // The speed box stays at the template's 39 units unless a taller list pushes it down.
    const int speedY = std::max(DluToPixelsY(39), listBottom + rowGap);
    const int groupY = speedY + m_chkSpeedRoute->sizeHint().height() + rowGap;
    const int applyY =
        std::max(DluToPixelsY(55), groupY + m_chkGroupRoute->sizeHint().height() + rowGap);
    const int applyHeight = std::max(DluToPixelsY(14), m_btnApplyMap->sizeHint().height());
    // Either the template's 83 units, or tall enough to hold the Apply button plus a 7-unit
    // margin, less the box's 3-unit top. With the template's numbers, 55 + 14 + 7 - 3 = 73, so 83
    // stands.
    const int boxHeight =
        std::max(DluToPixelsY(83), applyY + applyHeight + DluToPixelsY(7) - DluToPixelsY(3));
    int left = DluToPixelsX(6);
    for (const Group& g : groups) {
        // Insets from the template keep the list and button at their template offsets inside an
        // ungrown box.
        const int listInset = g.listPlace.x() - g.boxPlace.x();
        const int applyInset = g.applyPlace.x() - g.boxPlace.x();
        const int listWidth = std::max(g.listPlace.width(), g.list->sizeHint().width());
        // The map group also holds the speed-route and whole-drive boxes
        // below its list.
        const int checkWidth = g.box == m_grpMap ? std::max(m_chkSpeedRoute->sizeHint().width(),
                                                            m_chkGroupRoute->sizeHint().width())
                                                 : 0;
        const int applyWidth = ButtonWidth(g.apply, g.applyPlace.width());
        const int titleWidth = g.box->fontMetrics().horizontalAdvance(g.box->title()) + 24;
        // The widest of the template width, the title plus 24 pixels, the list or button with
        // their inset repeated on the right, and the check boxes with 6 units each side.
        int boxWidth = std::max({g.boxPlace.width(), titleWidth, listInset * 2 + listWidth,
                                 applyInset * 2 + applyWidth, checkWidth + 2 * DluToPixelsX(6)});
        // Grown boxes centre their list and button.
        const bool grown = boxWidth > g.boxPlace.width();
        // A grown box centres its contents. For example, box 200 and list 150 puts the list 25
        // pixels in from the box.
        const int listX = grown ? left + (boxWidth - listWidth) / 2 : left + listInset;
        const int applyX = grown ? left + (boxWidth - applyWidth) / 2 : left + applyInset;
        g.box->setGeometry(left, g.boxPlace.y(), boxWidth, boxHeight);
        g.list->setGeometry(listX, g.listPlace.y(), listWidth,
                            std::max(g.listPlace.height(), g.list->sizeHint().height()));
        g.apply->setGeometry(applyX, applyY, applyWidth, applyHeight);
        if (g.box == m_grpMap) {
            m_chkSpeedRoute->setGeometry(left + (boxWidth - checkWidth) / 2, speedY, checkWidth,
                                         m_chkSpeedRoute->sizeHint().height());
            m_chkGroupRoute->setGeometry(left + (boxWidth - checkWidth) / 2, groupY, checkWidth,
                                         m_chkGroupRoute->sizeHint().height());
        }
        // The next group starts one gap to the right, so a wider map group pushes the language
        // group right.
        left += boxWidth + gap;
    }
    const int groupsRight = left - gap;
    // Keeps the template's 139 units (357 - 218) right of the last group, with a minimum of 357
    // units overall.
    const int width = std::max(DluToPixelsX(357), groupsRight + DluToPixelsX(357 - 218));
    const int right = width - DluToPixelsX(7);
    // The button row sits at 95 units, or 9 units below the boxes when they are taller.
    const int top = std::max(DluToPixelsY(95), DluToPixelsY(3) + boxHeight + DluToPixelsY(9));
    const int height = std::max(DluToPixelsY(14), m_btnOk->sizeHint().height());
    const int cancelWidth = ButtonWidth(m_btnCancel, DluToPixelsX(50));
    // Cancel is right-aligned 7 units from the edge, and OK stands 5 units to its left.
    m_btnCancel->setGeometry(right - cancelWidth, top, cancelWidth, height);
    const int okWidth = ButtonWidth(m_btnOk, DluToPixelsX(50));
    m_btnOk->setGeometry(m_btnCancel->x() - DluToPixelsX(5) - okWidth, top, okWidth, height);
    // The height is 7 units below the buttons, at least 116. The size is fixed, so the user cannot
    // resize the dialog.
    setFixedSize(width, std::max(DluToPixelsY(116), top + height + DluToPixelsY(7)));
}

} // namespace kolvex
