/*
 * Implements the libVLC callback that turns player events into CPlayerMessageEvents posted to the
 * receiver. OnPlayerEvent gets the poster back from userData and hands the event to the front or
 * rear handler according to its role. Post stamps each message with the attached player's media
 * count. AttachTo records the player and registers the callback in one step.
 */
#include "player_event_poster.h"

#include "vlc_player.h"

#include <QCoreApplication>

void CPlayerEventPoster::AttachTo(CVlcPlayer& player) {
    m_pPlayer = &player;
    // This poster is registered as userData, so every callback finds its way back here.
    player.AttachEvents(&CPlayerEventPoster::OnPlayerEvent, this);
}

void CPlayerEventPoster::SwapPlayersWith(CPlayerEventPoster& other) {
    CVlcPlayer* const mine = m_pPlayer.load();
    m_pPlayer = other.m_pPlayer.load();
    other.m_pPlayer = mine;
}

void CPlayerEventPoster::OnPlayerEvent(const libvlc_event_t* event, void* userData) {
    // An event without its event data or its poster is dropped.
    if (!event || !userData) {
        return;
    }
    const auto* poster = static_cast<const CPlayerEventPoster*>(userData);
    if (poster->m_role == Role::Front) {
        poster->OnFrontEvent(*event);
    } else {
        poster->OnRearEvent(*event);
    }
}

void CPlayerEventPoster::Post(PlayerMessage message, qint64 wParam) const {
    // The media count is read, never waited for: it is an atomic of our own.
    const CVlcPlayer* player = m_pPlayer.load();
    // With no player attached, the count sent is 0.
    const qint64 serial = player ? player->m_nMediaSerial.load() : 0;
    // postEvent takes ownership of the event, and the event is delivered on the receiver's thread.
    QCoreApplication::postEvent(m_pReceiver, new CPlayerMessageEvent(message, wParam, serial));
}

void CPlayerEventPoster::OnFrontEvent(const libvlc_event_t& event) const {
    switch (event.type) {
    case libvlc_MediaPlayerPlaying:
        // The codes 3 and 4 are the playing and paused states listed with WM_PLAYER_STATE.
        Post(WM_PLAYER_STATE, 3);
        break;
    case libvlc_MediaPlayerPaused:
        Post(WM_PLAYER_STATE, 4);
        break;
    case libvlc_MediaPlayerTimeChanged:
        Post(WM_PLAYER_TIME, event.u.media_player_time_changed.new_time);
        break;
    case libvlc_MediaPlayerEndReached:
        Post(WM_FRONT_END_REACHED, 1);
        break;
    case libvlc_MediaPlayerVout:
        // The media's first picture was decoded: its pictures show from now.
        Post(WM_PLAYER_VOUT, event.u.media_player_vout.new_count);
        break;
    case libvlc_MediaPlayerEncounteredError:
        Post(WM_PLAYER_ERROR, 1);
        break;
    default:
        break;
    }
}

void CPlayerEventPoster::OnRearEvent(const libvlc_event_t& event) const {
    // Of the rear player's events, only its end and its time are passed on.
    if (event.type == libvlc_MediaPlayerEndReached) {
        Post(WM_REAR_END_REACHED, 1);
    } else if (event.type == libvlc_MediaPlayerTimeChanged) {
        // The rear player follows the front one by its time.
        Post(WM_REAR_TIME, event.u.media_player_time_changed.new_time);
    }
}
