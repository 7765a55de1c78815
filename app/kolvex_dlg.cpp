// CKolvexDlg: construction, initialisation, the window's own messages,
// commands and closing.
#include "kolvex_dlg.h"

#include "clip_export.h"
#include "map_view_link.h"
#include "opengl_renderer.h"
#include "screen_saver_inhibitor.h"
#include "window_messages.h"

#include "formats/native_path.h"
#include "map/view/html_map_dlg.h"
#include "resources/skin/skin_image.h"
#include "settings/app_settings.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"
#include "ui_common/dialog_units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimerEvent>

#include <cstdio>

namespace kolvex {

CKolvexDlg::CKolvexDlg() : CKolvexDlg(Options{}) {}

namespace {

// The libVLC library file the players load. How the players decode is
// chosen first: it holds for every player made from then on.
QByteArray VlcLibraryFor(const CKolvexDlg::Options& options) {
    ChoosePlayerDecoding();
    if (!options.vlcLibrary.isEmpty())
        return NativePath(options.vlcLibrary);
    const QByteArray fromEnvironment = qgetenv("KOLVEX_LIBVLC");
    return fromEnvironment.isEmpty() ? QByteArray(CVlcPlayer::kDefaultLibrary) : fromEnvironment;
}

} // namespace

CKolvexDlg::CKolvexDlg(const Options& options)
    : QDialog(nullptr), m_playback(VlcLibraryFor(options)), m_frontPlayer(m_playback.Front()),
      m_rearPlayer(m_playback.Rear()), m_options(options) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("KolvexMainWindow"));
    // A card, folder or recording dropped anywhere on the window opens.
    setAcceptDrops(true);
    m_hIcon = skin::appIcon();
    m_nMapType = CAppSettings::GetInstance().ReadMapType();
    m_recordings.SetSpeedRoute(
        CAppSettings::GetInstance().ReadInt(KolvexIni::kSectionUI, KolvexIni::kRouteSpeed, 0) != 0);
    m_recordings.SetGroupRoute(
        CAppSettings::GetInstance().ReadInt(KolvexIni::kSectionUI, KolvexIni::kGroupRoute, 0) != 0);
    CreateControls();
    ListenToPlayback();
    // The map view exists from the start (OnInitDialog places and loads it):
    // its browser draws through OpenGL, and the native video surfaces must
    // be created into a window that already knows that.
    if (m_options.createMap)
        m_pMapDlg = new CHtmlMapDlg(this);
    resize(kTemplateWidth, kTemplateHeight);
}

CKolvexDlg::~CKolvexDlg() {
    // The map view goes first; the players are released with the members,
    // while the window object still exists.
    delete m_pMapDlg;
    m_pMapDlg = nullptr;
}

void CKolvexDlg::CreateControls() {
    // The buttons first, in their table's order, which Tab follows; then
    // the other controls in the template's order, which stacking follows.
    for (const WindowButton& row : WindowButtons()) {
        CGdipButton& button = this->*row.button;
        button.setParent(this);
        connect(&button, &QAbstractButton::clicked, this,
                [this, command = row.command] { OnCommand(command); });
        if (row.shown == WindowButton::Shown::Never) {
            button.setEnabled(false);
            button.hide();
        }
    }
    QWidget* children[] = {&m_frontFrame,     &m_rearFrame,   &m_frontVideo, &m_gsensor,
                           &m_positionSlider, &m_gpsIcon,     &m_rearVideo,  &m_volumeSlider,
                           &m_fileList,       &m_groupList,   &m_logo,       &m_compass,
                           &m_speed,          &m_statusBoard, &m_banner};
    for (QWidget* child : children)
        child->setParent(this);
    // The surfaces lie in front of their frames.
    m_frontVideo.raise();
    m_rearVideo.raise();
    m_statusBoard.raise();

    m_pMapPlaceholder = new QWidget(this);
    m_pMapPlaceholder->setObjectName(QString::fromLatin1(kMapPlaceholderName));
    m_pMapPlaceholder->setGeometry(DluRect(430, 30, 185, 150));

    // Places the layout never changes (template units).
    m_gpsIcon.setGeometry(DluRect(141, 5, 19, 16));
    m_compass.setGeometry(DluRect(197, 1, 32, 32));
    m_speed.setGeometry(DluRect(247, 0, 60, 20));
    m_banner.setGeometry(DluRect(35, 1, 24, 8));
    // The graph's height comes from its template place and is never changed
    // by the layout (62 units, 100 pixels).
    m_gsensor.setGeometry(DluRect(3, 150, 360, 62));
    m_statusBoard.hide();
    // The read-out lies on the window's own surface: a press there moves
    // the window, and the window hands double-clicks on to switch the unit.
    m_speed.setAttribute(Qt::WA_TransparentForMouseEvents);

    m_btnPlay.setDefault(true);
    // A click writes KML at once; a right-click offers KML or GPX.
    m_btnKml.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_btnKml, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowExportMenu(m_btnKml.mapToGlobal(at)); });

    for (CVideoStatic* surface : {&m_frontVideo, &m_rearVideo})
        connect(surface, &CVideoStatic::fullScreenRequested, this,
                [this] { OnToggleFullScreen(); });
    for (CVideoStaticBg* frame : {&m_frontFrame, &m_rearFrame})
        connect(frame, &CVideoStaticBg::fullScreenRequested, this,
                [this] { OnToggleFullScreen(); });
    connect(&m_positionSlider, &CSkinSlider::userMoved, this, [this] { OnSeekChanged(); });
    connect(&m_volumeSlider, &CSkinSlider::userMoved, this, [this] { OnVolumeChanged(); });
    connect(&m_groupList, &CRecordingListView::rowOpened, this,
            [this](int row) { OnOpenGroup(row); });
    connect(&m_fileList, &CRecordingListView::rowOpened, this,
            [this](int row) { OnOpenFile(row); });
    setMouseTracking(true);
    m_fullScreenControls.m_onCommand = [this](int id) { OnCommand(id); };
    m_fullScreenControls.m_onSeek = [this](int position) {
        m_positionSlider.setValue(position);
        OnSeekChanged();
    };
    // Space reaches the window before any of its controls, and a mouse
    // over a full-screen video is seen wherever it lands (eventFilter).
    qApp->installEventFilter(this);
}

void CKolvexDlg::ListenToPlayback() {
    m_playback.SetPictureHeightSource([this] {
        int width = 0;
        int height = 0;
        return m_recordings.GetCurrentPictureSize(&width, &height) ? height : 0;
    });
    connect(&m_playback, &CPlaybackController::frontTime, this,
            [this](qint64 timeMs) { OnPlayerTime(timeMs); });
    connect(&m_playback, &CPlaybackController::frontState, this,
            [this](int state) { OnPlayerState(state); });
    connect(&m_playback, &CPlaybackController::frontError, this,
            [this](int code) { OnPlayerError(code); });
    connect(&m_playback, &CPlaybackController::heldAtStart, this, [this] { OnHeldAtStart(); });
    connect(&m_playback, &CPlaybackController::nextWanted, this, [this] { PlayNextAfterEnd(); });
    connect(&m_playback, &CPlaybackController::preloadWanted, this, [this] { PreloadNext(); });
    connect(&m_playback, &CPlaybackController::frontPictures, this,
            [this] { CompleteChangeOfRecording(); });
    // A seek redraws the driven part of the path up to where it landed.
    connect(&m_playback, &CPlaybackController::seekApplied, this,
            [this](qint64 timeMs) { m_recordings.PlotDrivenPath(static_cast<uint32_t>(timeMs)); });
}

void CKolvexDlg::SkinButtons() {
    for (const WindowButton& row : WindowButtons()) {
        CGdipButton& button = this->*row.button;
        if (row.picture != 0)
            button.SetStandardImage(row.picture);
        if (row.alternatePicture != 0) {
            button.SetAlternateImage(row.alternatePicture);
            button.MakeToggle();
        }
    }
}

bool CKolvexDlg::OnInitDialog() {
    CAppSettings& settings = CAppSettings::GetInstance();
    settings.ReadLanguage();
    InstallTripTips();
    setWindowIcon(m_hIcon);

    m_bMapEnabled = settings.ReadInt(KolvexIni::kSectionUI, KolvexIni::kMapEnable, 1) != 0;
    m_bGSensorEnabled = settings.ReadInt(KolvexIni::kSectionUI, KolvexIni::kGSensorEnable, 1) != 0;
    if (!m_bGSensorEnabled)
        m_gsensor.hide();

    const auto warnUnusable = [this] {
        // Which file was tried, and how to name another: the one thing a
        // user can act on.
        const QByteArray library = VlcLibraryFor(m_options);
        std::fprintf(stderr,
                     "kolvex: the video player could not be loaded from the libVLC library "
                     "file \"%s\"; KOLVEX_LIBVLC names another\n",
                     library.constData());
        QMessageBox::warning(this, LoadLangString(StringId::WarningCaption),
                             LoadLangString(StringId::VideoComponentFailed) +
                                 QStringLiteral("\n\n") +
                                 LoadLangString(StringId::LibraryTried)
                                     .replace(QStringLiteral("%s"), PathFromNative(library)),
                             QMessageBox::Ok);
    };
    if (!m_frontPlayer.m_bUsable)
        warnUnusable();
    if (!m_rearPlayer.m_bUsable)
        warnUnusable();
    m_playback.Attach(static_cast<CVlcPlayer::WindowHandle>(m_frontVideo.SurfaceWinId()),
                      static_cast<CVlcPlayer::WindowHandle>(m_rearVideo.SurfaceWinId()));
    // The surfaces the next recording is prepared in, under the shown ones:
    // made now, not when first needed, so that no new window shows for a
    // moment over a playing recording.
    m_frontVideo.SpareSurfaceWinId();
    m_rearVideo.SpareSurfaceWinId();

    m_positionSlider.setRange(0, 1000);
    m_volumeSlider.setRange(0, 100);
    m_volumeSlider.setValue(100);

    if (m_pMapDlg) {
        m_pMapDlg->PlaceOnPlaceholder(this);
        m_pMapPlaceholder = nullptr; // the map view removed it
        m_pMapDlg->m_nMapType = m_nMapType;
        for (int type = 0; type < 2; ++type)
            m_pMapDlg->SetTileUrl(type, settings.ReadMapTileUrl(type));
        m_pMapDlg->LoadFromResource(m_nMapType == 1 ? IDR_HTML_BMAP : IDR_HTML_YMAP);
        m_pMapLink = std::make_unique<MapViewLink>(m_pMapDlg);
    }

    SkinButtons();

    m_gpsIcon.LoadFromResource(150);
    m_gpsIcon.SetActive(false);
    m_logo.LoadFromResource(157);
    m_logo.SetActive(true);
    m_logo.setGeometry(8, 4, 40, 40);
    m_banner.setEnabled(false);

    m_compass.resize(32, 32);
    for (int id = 167; id <= 174; ++id)
        m_compass.AddImage(id);
    m_compass.SetImage(0);

    m_frontFrame.show();
    m_rearFrame.show();
    m_speed.SetSpeed(true, 0);
    setWindowTitle(m_strTitle);

    // The stored rectangle, made usable on the screen it lies on.
    const QPoint storedTopLeft(settings.ReadInt(KolvexIni::kSectionWinPos, KolvexIni::kLeft, 0),
                               settings.ReadInt(KolvexIni::kSectionWinPos, KolvexIni::kTop, 0));
    QScreen* screen = QGuiApplication::screenAt(storedTopLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect rect;
    settings.ReadWindowRect(rect, screen ? screen->availableGeometry() : QRect(0, 0, 800, 560));
    setGeometry(rect);
    // The size notification of the placement, at once: the lists below
    // take their column widths from their laid-out width.
    m_nClientWidth = rect.width();
    m_nClientHeight = rect.height();
    LayoutControls(m_nClientWidth, m_nClientHeight);

    m_statusBoard.SetBarPicture(189);
    // Light, to read over both the bar and the dark rest.
    m_statusBoard.SetTextColour(QColor(235, 235, 235));
    ApplyToolTipTexts();

    // The lists: report view, lock icons, columns; the group list first.
    m_groupList.SetReportStyle();
    m_groupList.AttachLockImages();
    m_groupList.InitColumns();
    m_fileList.SetReportStyle();
    m_fileList.AttachLockImages();
    m_fileList.InitColumns();

    m_recordings.Init(&m_groupList, &m_fileList,
                      {&m_gsensor, m_pMapLink.get(), &m_compass, &m_speed, &m_statusBoard}, this);
    m_recordings.SetProgressView(&m_frontVideo);

    m_frontVideo.hide();
    m_rearVideo.hide();
    m_deferredOpenTimer.start(100, this);
    m_pInhibitor = std::make_unique<CScreenSaverInhibitor>();
    return true;
}

void CKolvexDlg::ApplyToolTipTexts() {
    constexpr int kToolTipIcon = 161;
    m_toolTip.RemoveAllTools();
    m_toolTip.RemoveAllToolImages();
    const auto addTool = [this](QWidget* control, unsigned id) {
        const QString text = LoadLangString(id);
        m_toolTip.AddTool(control, text);
        m_toolTip.AddToolImage({control, 0, kToolTipIcon});
        control->setAccessibleName(text);
    };
    for (const WindowButton& row : WindowButtons())
        addTool(&(this->*row.button), row.tip);
    addTool(&m_volumeSlider, 187);
    addTool(&m_speed, 199);
    // The lists have no tips; a screen reader names them by what their
    // rows are.
    m_groupList.setAccessibleName(LoadLangString(StringId::ColumnGroup));
    m_fileList.setAccessibleName(LoadLangString(StringId::ColumnFileName));
}

bool CKolvexDlg::ConfirmOverwrite(const QString& targetPath) {
    QString text = LoadLangString(141);
    text.replace(QStringLiteral("%s"), targetPath);
    return QMessageBox::question(this, LoadLangString(140), text,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void CKolvexDlg::OnCommand(int id) {
    const WindowButton* row = FindWindowButton(id);
    if (!row || !row->handler || (row->waitsForCopy && CopyRunning()))
        return;
    row->handler(*this);
}

bool CKolvexDlg::event(QEvent* event) {
    switch (static_cast<int>(event->type())) {
    case WM_RESTORE_CONTROLS:
        OnRestoreControls();
        return true;
    case WM_PLAYER_RESERVED:
        return true;
    case WM_LANGUAGE_CHANGED:
        OnLanguageChanged();
        return true;
    case WM_MAP_CHANGED:
        OnMapChanged();
        return true;
    default:
        break;
    }
    // Alt+Space opens the window menu, as a window frame would.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::AltModifier) {
            if (event->type() == QEvent::KeyPress)
                ShowWindowMenu(mapToGlobal(QPoint(0, 0)));
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void CKolvexDlg::keyPressEvent(QKeyEvent* event) {
    // Escape leaves full screen and otherwise does nothing in the main
    // window; Enter goes on to the dialog, which presses play/pause.
    if (HandleShortcut(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CKolvexDlg::WriteWindowPosition() {
    const QRect r = geometry();
    CAppSettings& settings = CAppSettings::GetInstance();
    settings.WriteInt(KolvexIni::kSectionWinPos, KolvexIni::kLeft, r.left());
    settings.WriteInt(KolvexIni::kSectionWinPos, KolvexIni::kTop, r.top());
    settings.WriteInt(KolvexIni::kSectionWinPos, KolvexIni::kRight, r.left() + r.width());
    settings.WriteInt(KolvexIni::kSectionWinPos, KolvexIni::kBottom, r.top() + r.height());
}

void CKolvexDlg::OnCancel() {
    m_playback.StopFront();
    WriteWindowPosition();
}

void CKolvexDlg::closeEvent(QCloseEvent* event) {
    if (CopyRunning()) {
        // The copy stops first and says what it copied; then the window closes.
        m_bCloseAfterCopy = true;
        CancelCopy();
        event->ignore();
        return;
    }
    OnCancel();
    m_playback.StopBoth();
    if (m_pInhibitor)
        m_pInhibitor->Release();
    event->accept();
    done(QDialog::Rejected);
}

void CKolvexDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_keyNudgeTimer.timerId()) {
        // Full screen has settled: the desktop is asked not to start its
        // screen saver while a video plays.
        m_keyNudgeTimer.stop();
        if (m_pInhibitor && m_frontPlayer.m_bUsable && !m_frontPlayer.m_bPaused)
            m_pInhibitor->Inhibit(QStringLiteral("Playing a recording"));
        return;
    }
    if (event->timerId() == m_deferredOpenTimer.timerId()) {
        OnDeferredOpenTick();
    } else if (event->timerId() == m_openGuardTimer.timerId()) {
        m_bOpening = false;
        m_openGuardTimer.stop();
    }
    QDialog::timerEvent(event);
}

void CKolvexDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized) &&
        m_bMinimized) {
        // Back from the taskbar: no resize comes when the size did not
        // change, so the video surfaces are shown again here.
        ShowSurfacesAfterMinimise();
    }
    QDialog::changeEvent(event);
}

} // namespace kolvex
