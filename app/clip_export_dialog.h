// The small dialog "Export clip…" opens: the range (on the camera's clock
// when the group knows it), the picture's layout, the overlay and the
// file. It says whether the clip will be cut without re-encoding and
// offers the rear camera's layouts only where the range has a rear file.
#pragma once

#include "clip_timeline.h"

#include "playback/clip/clip_request.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kolvex {

struct ClipExportSetup {
    CClipTimeline timeline;
    int64_t positionMs = 0; // the picture's drive time
    std::optional<int64_t> markIn, markOut;
    QString folder; // where the proposed file goes
};

struct ClipExportChoice {
    int64_t fromMs = 0, toMs = 0; // drive time
    ClipLayout layout = ClipLayout::Front;
    bool overlay = true;
    QString target; // absolute, ends in .mp4 unless the user gave another extension
};

class CClipExportDialog : public QDialog {
    Q_OBJECT

public:
    CClipExportDialog(QWidget* parent, ClipExportSetup setup);

    ClipExportChoice Choice() const;

    // What the dialog shows and holds, for its owner and for tests.
    int64_t FromMs() const { return m_fromMs; }
    int64_t ToMs() const { return m_toMs; }
    void SetRange(int64_t fromMs, int64_t toMs);
    bool LayoutAllowed(ClipLayout layout) const;
    void SetLayout(ClipLayout layout);
    void SetOverlay(bool on);
    // Without the overlay and with the front camera alone.
    bool CutsWithoutEncoding() const;
    QString NoteText() const;
    QString TargetText() const;
    bool CanExport() const;

    // The file dialog behind "Browse…"; "" when cancelled.
    virtual QString ChooseFile(const QString& proposed);

private:
    void Build();
    // The range's edits and everything that follows the range and choices.
    void ShowRange();
    void Refresh();
    void OnRangeEdited();
    void OnBrowse();
    QDateTime EditTime(int64_t driveMs) const;
    int64_t DriveTime(const QDateTime& shown) const;
    QString ProposedTarget() const;

    ClipExportSetup m_setup;
    int64_t m_fromMs = 0, m_toMs = 0;
    bool m_bTargetEdited = false;
    QDateTimeEdit* m_from = nullptr;
    QDateTimeEdit* m_to = nullptr;
    QLabel* m_length = nullptr;
    QComboBox* m_layout = nullptr;
    QCheckBox* m_overlay = nullptr;
    QLineEdit* m_target = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_problem = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_exportButton = nullptr;
};

} // namespace kolvex
