// CKolvexDlg: the About box, the open and configuration dialogs, and what
// the configuration dialog tells the window.
#include "kolvex_dlg.h"

#include "about_dlg.h"
#include "window_messages.h"

#include "map/view/html_map_dlg.h"
#include "settings/app_settings.h"
#include "settings/dialog/tavlo_config_dlg.h"

#include <QCoreApplication>

#include <algorithm>

namespace kolvex {

void CKolvexDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CKolvexDlg::OnConfig() {
    // What the dialog applies (its OK applies the map and the language)
    // reaches the window through the dialog's own messages: the map page is
    // loaded once, by OnMapChanged, which also gives the new page the track.
    CTavloConfigDlg dialog(this);
    // Posted: the window takes each change after the dialog's own step,
    // in the order the dialog made them.
    connect(&dialog, &CTavloConfigDlg::mapChanged, this, [this](int mapType) {
        QCoreApplication::postEvent(this, new CWindowMessageEvent(WM_MAP_CHANGED, mapType));
    });
    connect(&dialog, &CTavloConfigDlg::languageChanged, this, [this](int languageRow) {
        QCoreApplication::postEvent(this,
                                    new CWindowMessageEvent(WM_LANGUAGE_CHANGED, languageRow));
    });
    dialog.exec();
}

void CKolvexDlg::OnLanguageChanged() {
    m_groupList.RelabelColumns();
    m_fileList.RelabelColumns();
    ApplyToolTipTexts();
}

void CKolvexDlg::OnMapChanged() {
    CAppSettings& settings = CAppSettings::GetInstance();
    m_nMapType = settings.ReadMapType();
    m_recordings.SetSpeedRoute(settings.ReadInt(KolvexIni::kSectionUI, KolvexIni::kRouteSpeed, 0) !=
                               0);
    m_recordings.SetGroupRoute(settings.ReadInt(KolvexIni::kSectionUI, KolvexIni::kGroupRoute, 0) !=
                               0);
    if (m_pMapDlg) {
        m_pMapDlg->m_nMapType = m_nMapType;
        m_pMapDlg->LoadFromResource(m_nMapType == 1 ? IDR_HTML_BMAP : IDR_HTML_YMAP);
        // The new page starts empty: it gets the current recording's path,
        // route and driven part again, queued until it has loaded.
        if (m_frontPlayer.m_bUsable && !m_recordings.Entries().empty())
            m_recordings.ReplotMap(
                static_cast<uint32_t>(std::max<int64_t>(0, m_frontPlayer.GetTime())));
    }
}

} // namespace kolvex
