/*
 * Builds the clip-export form: two time edits for the range, a layout combo box, an overlay check
 * box, a target path with Browse, a note and a problem line. The range is held in m_fromMs and
 * m_toMs as drive milliseconds. EditTime and DriveTime convert between these and what the edits
 * show, on the camera's clock when the timeline has one. Every change ends in Refresh, which
 * updates the allowed layouts, length, note, proposed file name, problem text and Export button.
 * ShowRange writes the edits with their signals blocked. Choice turns the final state into an
 * absolute target path.
 */
#include "clip_export_dialog.h"

#include "clip_file_name.h"

#include "controls/video_slider.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace kolvex {

namespace {

constexpr const char* kTimeFormat = "HH:mm:ss";

// Unlike the About dialog's caption, this keeps bracketed mnemonics. Example: "&Export clip…"
// becomes "Export clip".
QString Caption(const QString& menuText) {
    QString text = menuText;
    text.remove(u'&');
    while (text.endsWith(u'.') || text.endsWith(u'\u2026'))
        text.chop(1);
    return text.trimmed();
}

} // namespace

CClipExportDialog::CClipExportDialog(QWidget* parent, ClipExportSetup setup)
    : QDialog(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("ClipExportDialog"));
    setWindowTitle(Caption(LoadLangString(StringId::ClipExport)));
    // The starting range comes from the group's length, the picture's position and any marks.
    // Build, ShowRange and Refresh follow in that order because the last two need the widgets.
    const auto [from, to] = DefaultClipRange(m_setup.timeline.LengthMs(), m_setup.positionMs,
                                             m_setup.markIn, m_setup.markOut);
    m_fromMs = from;
    m_toMs = to;
    Build();
    ShowRange();
    Refresh();
}

QDateTime CClipExportDialog::EditTime(int64_t driveMs) const {
    if (m_setup.timeline.HasClock())
        return QDateTime::fromMSecsSinceEpoch(m_setup.timeline.ClockMsAt(driveMs));
    // Without the camera's clock the edits count from the group's start.
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(driveMs);
}

int64_t CClipExportDialog::DriveTime(const QDateTime& shown) const {
    const int64_t length = m_setup.timeline.LengthMs();
    if (!m_setup.timeline.HasClock())
        return std::clamp<int64_t>(EditTime(0).msecsTo(shown), 0, length);
    const int64_t clock = shown.toMSecsSinceEpoch();
    // A clock time the timeline cannot map becomes 0 when it lies before the group's first
    // picture, and the full length otherwise.
    if (const std::optional<int64_t> drive = m_setup.timeline.DriveMsAtClock(clock))
        return *drive;
    return clock < m_setup.timeline.ClockMsAt(0) ? 0 : length;
}

void CClipExportDialog::Build() {
    auto* form = new QFormLayout;
    const auto timeEdit = [this](const char* name) {
        auto* edit = new QDateTimeEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QLatin1String(kTimeFormat));
        // UTC keeps local time-zone offsets from shifting the counted time when there is no camera
        // clock.
        if (!m_setup.timeline.HasClock())
            edit->setTimeSpec(Qt::UTC);
        // The range is limited to the group's extent, so neither edit can leave it.
        edit->setDateTimeRange(EditTime(0), EditTime(m_setup.timeline.LengthMs()));
        // Either edit re-reads both fields, since the signal does not say which one changed.
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] { OnRangeEdited(); });
        return edit;
    };
    m_from = timeEdit("clipFrom");
    m_to = timeEdit("clipTo");
    m_length = new QLabel(this);
    m_length->setObjectName(QStringLiteral("clipLength"));
    auto* range = new QHBoxLayout;
    range->addWidget(m_from);
    range->addWidget(new QLabel(LoadLangString(StringId::ClipTo), this));
    range->addWidget(m_to);
    range->addSpacing(12);
    range->addWidget(m_length, 1);
    form->addRow(LoadLangString(StringId::ClipFrom), range);

    m_layout = new QComboBox(this);
    m_layout->setObjectName(QStringLiteral("clipLayout"));
    m_layout->addItem(LoadLangString(StringId::ClipLayoutFront),
                      static_cast<int>(ClipLayout::Front));
    m_layout->addItem(LoadLangString(StringId::ClipLayoutSide),
                      static_cast<int>(ClipLayout::SideBySide));
    m_layout->addItem(LoadLangString(StringId::ClipLayoutInset),
                      static_cast<int>(ClipLayout::RearInset));
    connect(m_layout, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    form->addRow(LoadLangString(StringId::ClipLayout), m_layout);

    m_overlay = new QCheckBox(LoadLangString(StringId::ClipOverlay), this);
    m_overlay->setObjectName(QStringLiteral("clipOverlay"));
    m_overlay->setChecked(true);
    connect(m_overlay, &QCheckBox::toggled, this, [this] { Refresh(); });
    form->addRow(QString(), m_overlay);

    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("clipFile"));
    m_target->setMinimumWidth(420);
    // textEdited fires only for user input, so Refresh's own setText never marks the target as
    // edited.
    connect(m_target, &QLineEdit::textEdited, this, [this] {
        m_bTargetEdited = true;
        Refresh();
    });
    auto* browse = new QPushButton(LoadLangString(StringId::ClipBrowse), this);
    browse->setObjectName(QStringLiteral("clipBrowse"));
    // With auto-default off, Enter in the path field triggers Export rather than Browse.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* file = new QHBoxLayout;
    file->addWidget(m_target, 1);
    file->addWidget(browse);
    form->addRow(LoadLangString(StringId::ClipFile), file);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("clipNote"));
    m_note->setWordWrap(true);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("clipProblem"));
    m_problem->setStyleSheet(QStringLiteral("color: #c02020;"));
    m_problem->setWordWrap(true);

    m_buttons = new QDialogButtonBox(this);
    m_exportButton = m_buttons->addButton(LoadLangString(StringId::ClipExportButton),
                                          QDialogButtonBox::AcceptRole);
    m_exportButton->setObjectName(QStringLiteral("clipExportButton"));
    m_exportButton->setDefault(true);
    m_buttons->addButton(LoadLangString(StringId::ButtonCancel), QDialogButtonBox::RejectRole);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        // Acceptance is checked again here, so an empty range or a blank target never closes the
        // dialog.
        if (CanExport())
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_note);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);
}

void CClipExportDialog::ShowRange() {
    // The blockers keep OnRangeEdited from running, which would round-trip the edits through
    // DriveTime and could shift the stored range.
    const QSignalBlocker fromBlocker(m_from), toBlocker(m_to);
    m_from->setDateTime(EditTime(m_fromMs));
    m_to->setDateTime(EditTime(m_toMs));
}

void CClipExportDialog::OnRangeEdited() {
    m_fromMs = DriveTime(m_from->dateTime());
    m_toMs = DriveTime(m_to->dateTime());
    Refresh();
}

void CClipExportDialog::SetRange(int64_t fromMs, int64_t toMs) {
    const int64_t length = m_setup.timeline.LengthMs();
    // Both ends are clamped separately, so a start after the end can remain. CanExport then stays
    // false, and Refresh shows the problem.
    m_fromMs = std::clamp<int64_t>(fromMs, 0, length);
    m_toMs = std::clamp<int64_t>(toMs, 0, length);
    ShowRange();
    Refresh();
}

bool CClipExportDialog::LayoutAllowed(ClipLayout layout) const {
    // Front is always allowed; the other layouts need a rear file within the range.
    return layout == ClipLayout::Front || m_setup.timeline.HasRearBetween(m_fromMs, m_toMs);
}

void CClipExportDialog::SetLayout(ClipLayout layout) {
    const int index = m_layout->findData(static_cast<int>(layout));
    // An unknown or disallowed layout leaves the combo box unchanged.
    if (index >= 0 && LayoutAllowed(layout))
        m_layout->setCurrentIndex(index);
}

void CClipExportDialog::SetOverlay(bool on) {
    m_overlay->setChecked(on);
}

bool CClipExportDialog::CutsWithoutEncoding() const {
    return !m_overlay->isChecked() &&
           static_cast<ClipLayout>(m_layout->currentData().toInt()) == ClipLayout::Front;
}

QString CClipExportDialog::NoteText() const {
    return m_note->text();
}

QString CClipExportDialog::TargetText() const {
    return m_target->text();
}

bool CClipExportDialog::CanExport() const {
    // Export needs a non-empty range and a path that is not blank.
    return m_toMs > m_fromMs && !m_target->text().trimmed().isEmpty();
}

QString CClipExportDialog::ProposedTarget() const {
    const QString name = DefaultClipFileName(m_setup.timeline, m_fromMs);
    // An empty folder (no home folder) gives a bare, relative name, which Choice later resolves
    // against the current directory.
    return m_setup.folder.isEmpty() ? name : QDir(m_setup.folder).filePath(name);
}

void CClipExportDialog::Refresh() {
    // The rear camera's layouts only where the range has a rear file.
    auto* model = qobject_cast<QStandardItemModel*>(m_layout->model());
    for (int i = 0; i < m_layout->count(); ++i) {
        const auto layout = static_cast<ClipLayout>(m_layout->itemData(i).toInt());
        if (model && model->item(i))
            model->item(i)->setEnabled(LayoutAllowed(layout));
    }
    // When the range no longer allows the current layout, it falls back to index 0, Front. The
    // blocker stops a nested Refresh.
    if (!LayoutAllowed(static_cast<ClipLayout>(m_layout->currentData().toInt()))) {
        const QSignalBlocker blocker(m_layout);
        m_layout->setCurrentIndex(0);
    }
    m_length->setText(
        LoadLangString(StringId::ClipLength)
            .replace(QLatin1String("%s"),
                     CVideoSlider::FormatDuration(std::max<int64_t>(0, m_toMs - m_fromMs))));
    m_note->setText(
        LoadLangString(CutsWithoutEncoding() ? StringId::ClipCutNote : StringId::ClipEncodeNote));
    // The proposed name follows the start until the user writes another.
    if (!m_bTargetEdited)
        m_target->setText(ProposedTarget());
    // The problem line is hidden when empty, so it leaves no blank gap.
    m_problem->setText(m_toMs > m_fromMs ? QString() : LoadLangString(StringId::ClipRangeEmpty));
    m_problem->setVisible(!m_problem->text().isEmpty());
    m_exportButton->setEnabled(CanExport());
}

QString CClipExportDialog::ChooseFile(const QString& proposed) {
    QString folder = QFileInfo(proposed).absolutePath();
    // The proposed folder may not exist yet, as for a clip folder made only on the first export,
    // so the file dialog opens in the home folder instead.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // Overwrite confirmation is turned off because Export asks through confirmOverwrite once the
    // choice is made.
    return QFileDialog::getSaveFileName(this, Caption(LoadLangString(StringId::ClipExport)),
                                        QDir(folder).filePath(QFileInfo(proposed).fileName()),
                                        QStringLiteral("MP4 (*.mp4)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void CClipExportDialog::OnBrowse() {
    const QString chosen = ChooseFile(m_target->text());
    // A cancelled file dialog leaves the current path and the edited flag as they were.
    if (chosen.isEmpty())
        return;
    m_bTargetEdited = true;
    m_target->setText(chosen);
    Refresh();
}

ClipExportChoice CClipExportDialog::Choice() const {
    ClipExportChoice choice;
    choice.fromMs = m_fromMs;
    choice.toMs = m_toMs;
    choice.layout = static_cast<ClipLayout>(m_layout->currentData().toInt());
    choice.overlay = m_overlay->isChecked();
    QString target = m_target->text().trimmed();
    // A leading "~/" is expanded here because QFileInfo does not do it. Example: "~/trip" becomes
    // the home folder's "trip.mp4".
    if (target.startsWith(QLatin1String("~/")))
        target = QDir::home().filePath(target.mid(2));
    // Example: "trip" gets ".mp4", while "trip.mov" and "trip.v2" keep their own suffixes.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".mp4");
    // A relative path is resolved against the process's current directory.
    choice.target = QFileInfo(target).absoluteFilePath();
    return choice;
}

} // namespace kolvex
