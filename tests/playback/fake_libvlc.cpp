// A stand-in for libVLC that records the calls it receives. Built as a shared
// library so that the player loads it with dlopen exactly as the real one.
// The signatures come from the libVLC headers, so a call with the wrong
// arguments fails to compile here rather than misbehave in a test.

#include "fake_libvlc.h"

#include <vlc/vlc.h>

#include <cstdarg>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Opaque handle types of the real library, completed here.
struct libvlc_instance_t {
    // Handle ids are numbered per type from 1, from the counter passed to create, so names read
    // I1, P2, M1.
    int id;
};
struct libvlc_media_player_t {
    int id;
};
struct libvlc_media_t {
    int id;
};
struct libvlc_event_manager_t {
    int id;
};
// A log message's context; its sender is read back through
// libvlc_log_get_context.
struct vlc_log_t {
    // Never read; the log sender comes from State::logModule through libvlc_log_get_context.
    int unused;
};

namespace {

// One attached callback: the event type it waits for and the pointer handed back to it.
struct Listener {
    libvlc_event_type_t type;
    libvlc_callback_t callback;
    void* userData;
};

// All fake state, shared by every exported function and guarded by `mutex`, since callbacks and
// log messages run on other threads.
struct State {
    std::mutex mutex;
    std::string log;
    // A function name whose next call returns failure; it is cleared once used.
    std::string failNext;
    std::set<const void*> live;
    // An event manager lives as long as its player and is never released
    // itself, so it is not counted among the live handles.
    std::set<const void*> liveManagers;
    std::map<const void*, const void*> managerOfPlayer;
    // Releases of handles that were not live, such as a double release. fakevlc_live_handles
    // subtracts 1000 for each one.
    int broken = 0;
    int instances = 0, players = 0, medias = 0, managers = 0;
    std::map<const libvlc_event_manager_t*, std::vector<Listener>> listeners;
    // fakevlc_emit delivers only to this manager's listeners, that is, to the player whose manager
    // was asked for last.
    const libvlc_event_manager_t* newestManager = nullptr;
    // What every player reports as its length and time.
    libvlc_time_t length = 4200;
    libvlc_time_t time = 1234;
    // The newest instance's log handler; not written to the call log, so
    // that the calls the player's operations make read as before.
    libvlc_log_cb logCallback = nullptr;
    void* logData = nullptr;
    const char* logModule = nullptr;
};

// A function-local static, so the state exists on first use from any exported call, whatever the
// library's load order.
State& state() {
    static State s;
    return s;
}

// Handles are never freed, so that a handle used after its release still
// reads safely and shows in the log as "dead-".
template <typename Handle> std::deque<Handle>& pool() {
    // A deque keeps the address of each element stable as more are appended, so earlier handle
    // pointers stay valid.
    static std::deque<Handle> handles;
    return handles;
}

// A handle reads as dead when it is in neither live set. This covers released handles and handles
// created before fakevlc_reset, whose ids restart at 1. The function takes the mutex itself, so it
// must be called while no lock is held.
template <typename Handle> std::string handleName(const char* prefix, const Handle* h) {
    if (!h) {
        return "null";
    }
    std::lock_guard lock(state().mutex);
    const bool alive = state().live.count(h) == 1 || state().liveManagers.count(h) == 1;
    return (alive ? "" : "dead-") + std::string(prefix) + std::to_string(h->id);
}

std::string name(const libvlc_instance_t* h) {
    return handleName("I", h);
}
std::string name(const libvlc_media_player_t* h) {
    return handleName("P", h);
}
std::string name(const libvlc_media_t* h) {
    return handleName("M", h);
}
std::string name(const libvlc_event_manager_t* h) {
    return handleName("E", h);
}

template <typename... Args> void record(const char* function, const Args&... args) {
    std::ostringstream line;
    line << function << "(";
    const char* separator = "";
    ((line << separator << args, separator = ","), ...);
    line << ")\n";
    // The arguments, including any name() calls, were evaluated before this lock, so name() never
    // locks the mutex twice.
    std::lock_guard lock(state().mutex);
    state().log += line.str();
}

// A one-shot: only the first matching call fails. Callers record before asking, so a failed call
// still shows in the log.
bool shouldFail(const char* function) {
    std::lock_guard lock(state().mutex);
    if (state().failNext == function) {
        state().failNext.clear();
        return true;
    }
    return false;
}

template <typename Handle> Handle* create(int State::*counter) {
    std::lock_guard lock(state().mutex);
    // The counter is incremented before use, so the first handle of each type gets id 1.
    Handle* handle = &pool<Handle>().emplace_back(Handle{++(state().*counter)});
    state().live.insert(handle);
    return handle;
}

template <typename Handle> void destroy(Handle* handle) {
    std::lock_guard lock(state().mutex);
    // Erasing something other than exactly one live entry means the handle was already released or
    // never created.
    if (state().live.erase(handle) != 1) {
        ++state().broken;
    }
}

} // namespace

extern "C" {

// The log is copied into a static string so the returned C pointer stays valid after the lock is
// released. The next call overwrites it.
const char* fakevlc_log() {
    static std::string copy;
    std::lock_guard lock(state().mutex);
    copy = state().log;
    return copy.c_str();
}

// Restores the state a fresh library would have. Handle pools are kept, so older handles still
// read as dead.
void fakevlc_reset() {
    std::lock_guard lock(state().mutex);
    State& s = state();
    s.log.clear();
    s.failNext.clear();
    s.broken = 0;
    s.instances = s.players = s.medias = s.managers = 0;
    s.live.clear();
    s.liveManagers.clear();
    s.managerOfPlayer.clear();
    s.listeners.clear();
    s.newestManager = nullptr;
    s.length = 4200;
    s.time = 1234;
    s.logCallback = nullptr;
    s.logData = nullptr;
}

void fakevlc_set_times(long long length, long long time) {
    std::lock_guard lock(state().mutex);
    state().length = length;
    state().time = time;
}

void fakevlc_fail_next(const char* function) {
    std::lock_guard lock(state().mutex);
    state().failNext = function;
}

// Any broken release drives the count far below zero, so a test expecting 0 live handles fails
// even if the releases otherwise balance.
int fakevlc_live_handles() {
    std::lock_guard lock(state().mutex);
    return static_cast<int>(state().live.size()) - 1000 * state().broken;
}

// Listeners are copied under the lock and called afterwards, so a callback may call back into the
// fake without deadlocking. The thread is joined, so the events have been handled when this
// returns. For example, with no player created the target list is empty and 0 is returned.
int fakevlc_emit(int eventType) {
    std::vector<Listener> targets;
    const libvlc_event_manager_t* manager = nullptr;
    {
        std::lock_guard lock(state().mutex);
        manager = state().newestManager;
        for (const Listener& l : state().listeners[manager]) {
            if (l.type == eventType) {
                targets.push_back(l);
            }
        }
    }
    std::thread libvlcThread([&] {
        libvlc_event_t event{};
        event.type = eventType;
        event.p_obj = const_cast<libvlc_event_manager_t*>(manager);
        for (const Listener& l : targets) {
            l.callback(&event, l.userData);
        }
    });
    libvlcThread.join();
    return static_cast<int>(targets.size());
}

namespace {

// Variadic only so that va_start can turn the single int into the va_list the log callback
// expects.
void sayWithValues(libvlc_log_cb callback, void* data, int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const libvlc_log_t context{0};
    callback(data, level, &context, format, args);
    va_end(args);
}

} // namespace

// The module is stored first, so a callback asking libvlc_log_get_context reads it. The call
// returns 0 when no handler is installed and 1 once the message has been delivered.
int fakevlc_say(int level, const char* module, const char* format, int value) {
    libvlc_log_cb callback = nullptr;
    void* data = nullptr;
    {
        std::lock_guard lock(state().mutex);
        callback = state().logCallback;
        data = state().logData;
        state().logModule = module;
    }
    if (!callback) {
        return 0;
    }
    // From a thread of its own, as libVLC's modules log.
    std::thread libvlcThread([&] { sayWithValues(callback, data, level, format, value); });
    libvlcThread.join();
    return 1;
}

// Each call replaces the handler, so only the newest instance's callback receives messages.
void libvlc_log_set(libvlc_instance_t*, libvlc_log_cb callback, void* data) {
    std::lock_guard lock(state().mutex);
    state().logCallback = callback;
    state().logData = data;
}

void libvlc_log_get_context(const libvlc_log_t*, const char** module, const char** file,
                            unsigned* line) {
    std::lock_guard lock(state().mutex);
    if (module) {
        *module = state().logModule;
    }
    if (file) {
        *file = nullptr;
    }
    if (line) {
        *line = 0;
    }
}

// argc is logged followed by each argument. For example, two arguments "-q" and "--x" read
// libvlc_new(2,-q,--x).
libvlc_instance_t* libvlc_new(int argc, const char* const* argv) {
    std::string args = std::to_string(argc);
    for (int i = 0; i < argc; ++i) {
        args += std::string(",") + argv[i];
    }
    record("libvlc_new", args);
    return shouldFail("libvlc_new") ? nullptr : create<libvlc_instance_t>(&State::instances);
}

void libvlc_release(libvlc_instance_t* instance) {
    record("libvlc_release", name(instance));
    destroy(instance);
}

libvlc_media_player_t* libvlc_media_player_new(libvlc_instance_t* instance) {
    record("libvlc_media_player_new", name(instance));
    return shouldFail("libvlc_media_player_new") ? nullptr
                                                 : create<libvlc_media_player_t>(&State::players);
}

// The manager is marked dead together with its player. When the player never had one, operator[]
// yields null and erasing it changes nothing.
void libvlc_media_player_release(libvlc_media_player_t* player) {
    record("libvlc_media_player_release", name(player));
    {
        std::lock_guard lock(state().mutex);
        state().liveManagers.erase(state().managerOfPlayer[player]);
    }
    destroy(player);
}

// Every call creates a new manager, which becomes the player's manager and the newest one for
// fakevlc_emit.
libvlc_event_manager_t* libvlc_media_player_event_manager(libvlc_media_player_t* player) {
    record("libvlc_media_player_event_manager", name(player));
    if (shouldFail("libvlc_media_player_event_manager")) {
        return nullptr;
    }
    std::lock_guard lock(state().mutex);
    auto* manager =
        &pool<libvlc_event_manager_t>().emplace_back(libvlc_event_manager_t{++state().managers});
    state().liveManagers.insert(manager);
    state().managerOfPlayer[player] = manager;
    state().newestManager = manager;
    return manager;
}

int libvlc_event_attach(libvlc_event_manager_t* manager, libvlc_event_type_t type,
                        libvlc_callback_t callback, void* userData) {
    record("libvlc_event_attach", name(manager), type);
    std::lock_guard lock(state().mutex);
    state().listeners[manager].push_back({type, callback, userData});
    return 0;
}

void libvlc_media_player_set_xwindow(libvlc_media_player_t* player, uint32_t window) {
    record("libvlc_media_player_set_xwindow", name(player), window);
}

int libvlc_media_player_play(libvlc_media_player_t* player) {
    record("libvlc_media_player_play", name(player));
    return 0;
}

void libvlc_media_player_pause(libvlc_media_player_t* player) {
    record("libvlc_media_player_pause", name(player));
}

void libvlc_media_player_set_pause(libvlc_media_player_t* player, int pause) {
    record("libvlc_media_player_set_pause", name(player), pause);
}

void libvlc_media_player_stop(libvlc_media_player_t* player) {
    record("libvlc_media_player_stop", name(player));
}

// Every player reports the shared length and time set by fakevlc_set_times, 4200 and 1234 after a
// reset.
libvlc_time_t libvlc_media_player_get_length(libvlc_media_player_t* player) {
    record("libvlc_media_player_get_length", name(player));
    std::lock_guard lock(state().mutex);
    return state().length;
}

libvlc_time_t libvlc_media_player_get_time(libvlc_media_player_t* player) {
    record("libvlc_media_player_get_time", name(player));
    std::lock_guard lock(state().mutex);
    return state().time;
}

void libvlc_media_player_set_time(libvlc_media_player_t* player, libvlc_time_t time) {
    record("libvlc_media_player_set_time", name(player), time);
}

int libvlc_media_player_set_rate(libvlc_media_player_t* player, float rate) {
    record("libvlc_media_player_set_rate", name(player), rate);
    return 0;
}

void libvlc_media_player_set_media(libvlc_media_player_t* player, libvlc_media_t* media) {
    record("libvlc_media_player_set_media", name(player), name(media));
}

// The path is quoted so an empty or spaced path stays visible in the log line.
libvlc_media_t* libvlc_media_new_path(libvlc_instance_t* instance, const char* path) {
    record("libvlc_media_new_path", name(instance), std::string("'") + path + "'");
    return shouldFail("libvlc_media_new_path") ? nullptr : create<libvlc_media_t>(&State::medias);
}

void libvlc_media_add_option(libvlc_media_t* media, const char* option) {
    record("libvlc_media_add_option", name(media), option);
}

void libvlc_media_release(libvlc_media_t* media) {
    record("libvlc_media_release", name(media));
    destroy(media);
}

void libvlc_video_set_key_input(libvlc_media_player_t* player, unsigned on) {
    record("libvlc_video_set_key_input", name(player), on);
}

void libvlc_video_set_mouse_input(libvlc_media_player_t* player, unsigned on) {
    record("libvlc_video_set_mouse_input", name(player), on);
}

void libvlc_video_set_marquee_string(libvlc_media_player_t* player, unsigned option,
                                     const char* text) {
    record("libvlc_video_set_marquee_string", name(player), option, std::string("'") + text + "'");
}

#ifndef FAKEVLC_WITHOUT_MARQUEE_INT
// When FAKEVLC_WITHOUT_MARQUEE_INT is defined, this function is left out of the library's exports.
void libvlc_video_set_marquee_int(libvlc_media_player_t* player, unsigned option, int value) {
    record("libvlc_video_set_marquee_int", name(player), option, value);
}
#endif

// The snapshot is only recorded; no file is written, and 0 is returned as success.
int libvlc_video_take_snapshot(libvlc_media_player_t* player, unsigned num, const char* path,
                               unsigned width, unsigned height) {
    record("libvlc_video_take_snapshot", name(player), num, path, width, height);
    return 0;
}

int libvlc_audio_set_volume(libvlc_media_player_t* player, int volume) {
    record("libvlc_audio_set_volume", name(player), volume);
    return 0;
}

void libvlc_audio_set_mute(libvlc_media_player_t* player, int mute) {
    record("libvlc_audio_set_mute", name(player), mute);
}

} // extern "C"
