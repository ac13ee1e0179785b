/*
 * Carries the C calls of a CLAP host into the virtual methods of a Plugin instance. The
 * constructor fills the clap_plugin record with static functions and stores the instance in
 * plugin_data; each call finds the instance there, checks arguments and lifecycle flags, and then
 * runs the hook inside a catch-all. The flags initialized_, active_, processing_ and
 * beingDestroyed_ are the shared state that decides which calls are let through. Extension records
 * are static and shared by all instances, handed out by getExtension when the instance says it
 * implements them. Work from other threads travels through a mutex-guarded job list, which
 * on_main_thread empties.
 */
#include "platform/clap/kit/Plugin.h"

#include <cmath>
#include <cstring>

namespace clap::helpers
{

namespace
{

// Keeps a lifecycle flag true to the hook's outcome even when the hook throws.
struct ClearOnExit
{
  // A reference to the instance's own flag, so the guard must not outlive the Plugin.
  std::atomic<bool>& flag;
  // Runs after the hook has returned or thrown, so during the hook the flag still reads true:
  // isActive() is true inside deactivate().
  ~ClearOnExit() { flag = false; }
};

// Frames above the activated maximum and missing event lists are the plug-in's to handle (it
// processes in pieces and treats a missing list as empty); only an unusable record is refused.
bool isValidProcess(const clap_process* process) noexcept
{
  // Called before the override sees the record, so process() may use the pointer unchecked.
  if (!process) return false;
  // A null array is fine when its count is 0, as for an instrument without inputs; a count of 1
  // with a null array is refused. The buffers inside the array are not looked at.
  if (process->audio_inputs_count > 0 && !process->audio_inputs) return false;
  if (process->audio_outputs_count > 0 && !process->audio_outputs) return false;
  return true;
}

// Checks the record and its api name, so an override can compare the name at once. The window
// handle itself is not checked.
bool isValidWindow(const clap_window* window) noexcept
{
  return window && window->api;
}

} // namespace

// The C side of Plugin: one static function per CLAP entry point. Each finds its instance through
// plugin_data, refuses null arguments, and stops every exception here.
struct PluginTrampolines
{
  // Gives null instead of failing when the record or its plugin_data is null; call() and destroy()
  // then do nothing. The cast must name the same type that the constructor stored, which is
  // Plugin.
  static Plugin* self(const clap_plugin* plugin) noexcept
  {
    return plugin && plugin->plugin_data ? static_cast<Plugin*>(plugin->plugin_data) : nullptr;
  }

  // The common path of the entry points except destroy. Result is deduced from the fallback alone
  // and the body's value is converted to it, so the type of the fallback decides what the host
  // receives.
  template <typename Result, typename Body>
  static Result call(const clap_plugin* plugin, Result fallback, const char* failure, Body&& body) noexcept
  {
    Plugin* instance = self(plugin);
    // Without an instance there is no host log to reach, so the fallback goes back without a
    // message.
    if (!instance) return fallback;
    // What the instance asked for while it was built or initialised reaches the host now.
    instance->host_.sendDeferredRequests();
    // This function is noexcept and its caller is C: an exception that got past this block would
    // end the process.
    try
    {
      return body(*instance);
    }
    catch (...)
    {
      // Uses report, not reportMisuse, so the failure is logged each time it happens rather than
      // once per instance.
      instance->report(CLAP_LOG_PLUGIN_MISBEHAVING, failure);
      return fallback;
    }
  }

  template <typename Body>
  static void callVoid(const clap_plugin* plugin, const char* failure, Body&& body) noexcept
  {
    // call() needs a value to return, so the body is wrapped to give 0, which is then dropped.
    call(plugin, 0, failure,
         [&](Plugin& p)
         {
           body(p);
           return 0;
         });
  }

  using Misuse = Plugin::Misuse;

  // clap_plugin

  static bool init(const clap_plugin* plugin) noexcept
  {
    return call(plugin, false, "exception thrown in init",
                [](Plugin& p)
                {
                  // initialized_ is set after success, so a failed init leaves it false and a
                  // further init call runs all the steps again.
                  if (p.initialized_ || p.beingDestroyed_)
                  {
                    p.reportMisuse(Misuse::InitTwice, "init called more than once");
                    return false;
                  }
                  // Must come before the hook, which may already use the host's extensions; until
                  // this has run their pointers are null.
                  p.host_.init();
                  if (!p.init()) return false;
                  p.initialized_ = true;
                  // From the host's next call on: init returns before any request is made.
                  p.host_.allowRequests();
                  return true;
                });
  }

  // Does not use call(), because the instance no longer exists at the end and nothing may touch it
  // after the delete.
  static void destroy(const clap_plugin* plugin) noexcept
  {
    Plugin* p = self(plugin);
    if (!p) return;
    // Set first: from here on runOnMainThread drops new jobs and on_main_thread does nothing.
    p->beingDestroyed_ = true;
    // A host that skipped deactivate still gets the hooks in order, so resources are released as usual.
    if (p->active_)
    {
      p->reportMisuse(Misuse::DestroyWhileActive, "destroy called while still active");
      // Goes through the trampoline rather than the hook, so a plug-in that is still processing
      // sees stopProcessing, deactivate and destroying in that order.
      deactivate(plugin);
    }
    try
    {
      // Runs while the object is still whole, so the override of the derived class is reached;
      // from ~Plugin a virtual call would end in the base version.
      p->destroying();
    }
    catch (...)
    {
      p->report(CLAP_LOG_PLUGIN_MISBEHAVING, "exception thrown in destroying");
    }
    // The virtual destructor removes the derived object too, so instances must be created with
    // new. The clap_plugin record is part of the instance and ends with it.
    delete p;
  }

  static bool activate(const clap_plugin* plugin, double sampleRate, uint32_t minFrames,
                       uint32_t maxFrames) noexcept
  {
    return call(plugin, false, "exception thrown in activate",
                [&](Plugin& p)
                {
                  // A second activate needs a deactivate in between; a new sample rate cannot be
                  // set on an active instance.
                  if (!p.initialized_ || p.active_)
                  {
                    p.reportMisuse(Misuse::ActivateOutOfOrder, "activate called before init or while active");
                    return false;
                  }
                  // NaN needs the isfinite test, since NaN <= 0.0 is false. For example 48000 with
                  // maxFrames 512 passes, while 48000 with maxFrames 0 is refused. minFrames
                  // reaches the hook as the host gave it.
                  if (!std::isfinite(sampleRate) || sampleRate <= 0.0 || maxFrames == 0)
                  {
                    p.reportMisuse(Misuse::BadActivateArguments,
                                   "activate with an invalid sample rate or block size");
                    return false;
                  }
                  // On false or an exception active_ stays false, so the host may try again and no
                  // deactivate is due.
                  if (!p.activate(sampleRate, minFrames, maxFrames)) return false;
                  p.maxFrames_ = maxFrames;
                  // Set last, so isActive() is still false inside the activate hook.
                  p.active_ = true;
                  return true;
                });
  }

  static void deactivate(const clap_plugin* plugin) noexcept
  {
    callVoid(plugin, "exception thrown in deactivate",
             [](Plugin& p)
             {
               if (!p.active_)
               {
                 p.reportMisuse(Misuse::DeactivateInactive, "deactivate called while not active");
                 return;
               }
               // Declared before the inner guard, so it ends last: processing_ is cleared first,
               // then the deactivate hook runs, then active_ is cleared. processing_ is thus not
               // left true on an inactive instance.
               ClearOnExit inactive{p.active_};
               if (p.processing_)
               {
                 ClearOnExit stopped{p.processing_};
                 // Here the hook runs on the thread that called deactivate, not in a
                 // stop_processing call.
                 p.stopProcessing();
               }
               p.deactivate();
             });
  }

  static bool startProcessing(const clap_plugin* plugin) noexcept
  {
    return call(plugin, false, "exception thrown in start_processing",
                [](Plugin& p)
                {
                  if (!p.active_ || p.processing_)
                  {
                    p.reportMisuse(Misuse::StartProcessingOutOfOrder,
                                   "start_processing called while inactive or processing");
                    return false;
                  }
                  // processing_ follows the hook's answer. If it declines, the state stays active
                  // but not processing, and a later start_processing or process call asks again.
                  if (!p.startProcessing()) return false;
                  p.processing_ = true;
                  return true;
                });
  }

  static void stopProcessing(const clap_plugin* plugin) noexcept
  {
    callVoid(plugin, "exception thrown in stop_processing",
             [](Plugin& p)
             {
               // No test of active_ is needed: processing_ becomes true only on an active
               // instance, and deactivate clears it before active_.
               if (!p.processing_)
               {
                 p.reportMisuse(Misuse::StopProcessingOutOfOrder,
                                "stop_processing called while not processing");
                 return;
               }
               ClearOnExit stopped{p.processing_};
               p.stopProcessing();
             });
  }

  static void reset(const clap_plugin* plugin) noexcept
  {
    callVoid(plugin, "exception thrown in reset",
             [](Plugin& p)
             {
               // Being active is enough; reset is let through whether or not processing has
               // started.
               if (!p.active_)
               {
                 p.reportMisuse(Misuse::ResetInactive, "reset called while not active");
                 return;
               }
               p.reset();
             });
  }

  static clap_process_status process(const clap_plugin* plugin, const clap_process* process) noexcept
  {
    // The cast makes Result the status type; the bare constant would make it the enumeration's
    // type, to which the hook's integer does not convert.
    return call(plugin, clap_process_status(CLAP_PROCESS_ERROR), "exception thrown in process",
                [&](Plugin& p)
                {
                  if (!p.active_)
                  {
                    p.reportMisuse(Misuse::ProcessInactive, "process called while not active");
                    return clap_process_status(CLAP_PROCESS_ERROR);
                  }
                  // Checked before the implied start below, so a refused record does not change
                  // the processing state.
                  if (!isValidProcess(process))
                  {
                    p.reportMisuse(Misuse::BadProcessArguments,
                                   "process with missing port buffers");
                    return clap_process_status(CLAP_PROCESS_ERROR);
                  }
                  // With activate, process, process and no start_processing, the first block
                  // reports, starts and is processed; the second goes straight to the hook. If
                  // startProcessing declines, this block fails and the next one tries again.
                  if (!p.processing_)
                  {
                    p.reportMisuse(Misuse::ProcessWithoutStart, "process called without start_processing");
                    if (!p.startProcessing()) return clap_process_status(CLAP_PROCESS_ERROR);
                    p.processing_ = true;
                  }
                  return p.process(process);
                });
  }

  static const void* getExtension(const clap_plugin* plugin, const char* id) noexcept
  {
    // The cast makes Result const void*; a bare nullptr would make it std::nullptr_t, which cannot
    // carry a record's address.
    return call(plugin, static_cast<const void*>(nullptr), "exception thrown in get_extension",
                [&](Plugin& p) -> const void*
                {
                  if (!id) return nullptr;
                  // Compares the text, not the pointer, as the host's copy of an id lies at
                  // another address than the kit's.
                  auto is = [id](const char* ext) { return std::strcmp(id, ext) == 0; };
                  // implementsX() is asked on each query, so an override that changes its answer
                  // affects later queries, not a pointer the host already has.
                  if (is(CLAP_EXT_PARAMS)) return p.implementsParams() ? &paramsRecord : nullptr;
                  if (is(CLAP_EXT_STATE)) return p.implementsState() ? &stateRecord : nullptr;
                  if (is(CLAP_EXT_LATENCY)) return p.implementsLatency() ? &latencyRecord : nullptr;
                  if (is(CLAP_EXT_TAIL)) return p.implementsTail() ? &tailRecord : nullptr;
                  if (is(CLAP_EXT_RENDER)) return p.implementsRender() ? &renderRecord : nullptr;
                  if (is(CLAP_EXT_AUDIO_PORTS)) return p.implementsAudioPorts() ? &audioPortsRecord : nullptr;
                  if (is(CLAP_EXT_AUDIO_PORTS_CONFIG))
                    return p.implementsAudioPortsConfig() ? &audioPortsConfigRecord : nullptr;
                  if (is(CLAP_EXT_NOTE_PORTS)) return p.implementsNotePorts() ? &notePortsRecord : nullptr;
                  if (is(CLAP_EXT_GUI)) return p.implementsGui() ? &guiRecord : nullptr;
                  if (is(CLAP_EXT_TIMER_SUPPORT))
                    return p.implementsTimerSupport() ? &timerSupportRecord : nullptr;
                  if (is(CLAP_EXT_POSIX_FD_SUPPORT))
                    return p.implementsPosixFdSupport() ? &posixFdSupportRecord : nullptr;
                  // The final and the draft id lead to the same record, so a host that knows just
                  // one of them still finds it.
                  if (is(CLAP_EXT_TRACK_INFO) || is(CLAP_EXT_TRACK_INFO_COMPAT))
                    return p.implementsTrackInfo() ? &trackInfoRecord : nullptr;
                  return nullptr;
                });
  }

  static void onMainThread(const clap_plugin* plugin) noexcept
  {
    callVoid(plugin, "exception thrown in on_main_thread",
             [](Plugin& p)
             {
               if (p.beingDestroyed_) return;
               // Jobs come before the hook, so the hook sees what they changed.
               p.runQueuedJobs();
               p.onMainThread();
             });
  }

  // clap.params

  static uint32_t paramsCount(const clap_plugin* plugin) noexcept
  {
    return call(plugin, 0u, "exception thrown in params count", [](Plugin& p) { return p.paramsCount(); });
  }

  static bool paramsGetInfo(const clap_plugin* plugin, uint32_t index, clap_param_info* info) noexcept
  {
    // The tests run left to right, so paramsInfo gets a non-null record and an index in range:
    // with 3 parameters 0 to 2 pass and 3 gives false. The port and config getters below follow
    // the same pattern.
    return call(plugin, false, "exception thrown in params get_info",
                [&](Plugin& p) { return info && index < p.paramsCount() && p.paramsInfo(index, info); });
  }

  static bool paramsGetValue(const clap_plugin* plugin, clap_id id, double* value) noexcept
  {
    // The id is passed on unchecked; the override must answer false for one it does not know.
    return call(plugin, false, "exception thrown in params get_value",
                [&](Plugin& p) { return value && p.paramsValue(id, value); });
  }

  static bool paramsValueToText(const clap_plugin* plugin, clap_id id, double value, char* display,
                                uint32_t size) noexcept
  {
    return call(plugin, false, "exception thrown in params value_to_text",
                [&](Plugin& p)
                {
                  // The size test also guards the write below: with size 0, size - 1 would wrap to
                  // 4294967295. With size 16 the terminator goes to index 15, leaving room for 15
                  // characters.
                  if (!display || size == 0 || !p.paramsValueToText(id, value, display, size)) return false;
                  display[size - 1] = '\0'; // the host reads it as a C string whatever the override wrote
                  return true;
                });
  }

  static bool paramsTextToValue(const clap_plugin* plugin, clap_id id, const char* display,
                                double* value) noexcept
  {
    return call(plugin, false, "exception thrown in params text_to_value",
                [&](Plugin& p) { return display && value && p.paramsTextToValue(id, display, value); });
  }

  static void paramsFlush(const clap_plugin* plugin, const clap_input_events* in,
                          const clap_output_events* out) noexcept
  {
    callVoid(plugin, "exception thrown in params flush",
             [&](Plugin& p)
             {
               // Both lists must be usable, or the whole flush is ignored; the override may call
               // size, get and try_push without checking them.
               if (in && in->size && in->get && out && out->try_push) p.paramsFlush(in, out);
             });
  }

  // clap.state

  static bool stateSave(const clap_plugin* plugin, const clap_ostream* stream) noexcept
  {
    // The function pointer is tested as well as the stream, so stateSave can call write directly;
    // stateLoad gets the same for read.
    return call(plugin, false, "exception thrown in state save",
                [&](Plugin& p) { return stream && stream->write && p.stateSave(stream); });
  }

  static bool stateLoad(const clap_plugin* plugin, const clap_istream* stream) noexcept
  {
    return call(plugin, false, "exception thrown in state load",
                [&](Plugin& p) { return stream && stream->read && p.stateLoad(stream); });
  }

  // clap.latency, clap.tail, clap.render

  static uint32_t latencyGet(const clap_plugin* plugin) noexcept
  {
    return call(plugin, 0u, "exception thrown in latency get", [](Plugin& p) { return p.latencyGet(); });
  }

  static uint32_t tailGet(const clap_plugin* plugin) noexcept
  {
    return call(plugin, 0u, "exception thrown in tail get", [](Plugin& p) { return p.tailGet(); });
  }

  static bool renderHasHardRealtimeRequirement(const clap_plugin* plugin) noexcept
  {
    return call(plugin, false, "exception thrown in render has_hard_realtime_requirement",
                [](Plugin& p) { return p.renderHasHardRealtimeRequirement(); });
  }

  static bool renderSet(const clap_plugin* plugin, clap_plugin_render_mode mode) noexcept
  {
    return call(plugin, false, "exception thrown in render set",
                [&](Plugin& p) {
                  // Any other mode number gives false without reaching the hook, so an override
                  // needs to handle just these two.
                  return (mode == CLAP_RENDER_REALTIME || mode == CLAP_RENDER_OFFLINE) &&
                         p.renderSetMode(mode);
                });
  }

  // clap.audio-ports, clap.audio-ports-config

  static uint32_t audioPortsCount(const clap_plugin* plugin, bool isInput) noexcept
  {
    return call(plugin, 0u, "exception thrown in audio ports count",
                [&](Plugin& p) { return p.audioPortsCount(isInput); });
  }

  static bool audioPortsGet(const clap_plugin* plugin, uint32_t index, bool isInput,
                            clap_audio_port_info* info) noexcept
  {
    return call(plugin, false, "exception thrown in audio ports get",
                [&](Plugin& p) {
                  // The count is taken for the same direction as the request: with one input and
                  // two outputs, index 1 is valid for outputs only.
                  return info && index < p.audioPortsCount(isInput) && p.audioPortsInfo(index, isInput, info);
                });
  }

  static uint32_t audioPortsConfigCount(const clap_plugin* plugin) noexcept
  {
    return call(plugin, 0u, "exception thrown in audio ports config count",
                [](Plugin& p) { return p.audioPortsConfigCount(); });
  }

  static bool audioPortsConfigGet(const clap_plugin* plugin, uint32_t index,
                                  clap_audio_ports_config* config) noexcept
  {
    return call(plugin, false, "exception thrown in audio ports config get",
                [&](Plugin& p) {
                  return config && index < p.audioPortsConfigCount() && p.audioPortsGetConfig(index, config);
                });
  }

  static bool audioPortsConfigSelect(const clap_plugin* plugin, clap_id configId) noexcept
  {
    return call(plugin, false, "exception thrown in audio ports config select",
                [&](Plugin& p)
                {
                  // Keeps the port layout fixed between activate and deactivate; the host has to
                  // deactivate before it selects another configuration.
                  if (p.active_)
                  {
                    p.reportMisuse(Misuse::SelectConfigWhileActive,
                                   "audio ports config select called while active");
                    return false;
                  }
                  return p.audioPortsSetConfig(configId);
                });
  }

  // clap.note-ports

  static uint32_t notePortsCount(const clap_plugin* plugin, bool isInput) noexcept
  {
    return call(plugin, 0u, "exception thrown in note ports count",
                [&](Plugin& p) { return p.notePortsCount(isInput); });
  }

  static bool notePortsGet(const clap_plugin* plugin, uint32_t index, bool isInput,
                           clap_note_port_info* info) noexcept
  {
    return call(plugin, false, "exception thrown in note ports get",
                [&](Plugin& p) {
                  return info && index < p.notePortsCount(isInput) && p.notePortsInfo(index, isInput, info);
                });
  }

  // clap.gui

  static bool guiIsApiSupported(const clap_plugin* plugin, const char* api, bool isFloating) noexcept
  {
    return call(plugin, false, "exception thrown in gui is_api_supported",
                [&](Plugin& p) { return api && p.guiIsApiSupported(api, isFloating); });
  }

  static bool guiGetPreferredApi(const clap_plugin* plugin, const char** api, bool* isFloating) noexcept
  {
    return call(plugin, false, "exception thrown in gui get_preferred_api",
                [&](Plugin& p) { return api && isFloating && p.guiGetPreferredApi(api, isFloating); });
  }

  static bool guiCreate(const clap_plugin* plugin, const char* api, bool isFloating) noexcept
  {
    return call(plugin, false, "exception thrown in gui create",
                [&](Plugin& p) { return api && p.guiCreate(api, isFloating); });
  }

  static void guiDestroy(const clap_plugin* plugin) noexcept
  {
    // The kit does not track whether a gui exists, so the gui hooks run in whatever order the host
    // calls them, and guiDestroy must cope with having nothing to destroy.
    callVoid(plugin, "exception thrown in gui destroy", [](Plugin& p) { p.guiDestroy(); });
  }

  static bool guiSetScale(const clap_plugin* plugin, double scale) noexcept
  {
    // Refuses NaN, infinity, zero and negative factors, so an override may multiply or divide by
    // the scale.
    return call(plugin, false, "exception thrown in gui set_scale",
                [&](Plugin& p) { return std::isfinite(scale) && scale > 0.0 && p.guiSetScale(scale); });
  }

  static bool guiGetSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height) noexcept
  {
    return call(plugin, false, "exception thrown in gui get_size",
                [&](Plugin& p) { return width && height && p.guiGetSize(width, height); });
  }

  static bool guiCanResize(const clap_plugin* plugin) noexcept
  {
    return call(plugin, false, "exception thrown in gui can_resize",
                [](Plugin& p) { return p.guiCanResize(); });
  }

  static bool guiGetResizeHints(const clap_plugin* plugin, clap_gui_resize_hints* hints) noexcept
  {
    return call(plugin, false, "exception thrown in gui get_resize_hints",
                [&](Plugin& p) { return hints && p.guiGetResizeHints(hints); });
  }

  static bool guiAdjustSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height) noexcept
  {
    return call(plugin, false, "exception thrown in gui adjust_size",
                [&](Plugin& p) { return width && height && p.guiAdjustSize(width, height); });
  }

  static bool guiSetSize(const clap_plugin* plugin, uint32_t width, uint32_t height) noexcept
  {
    // Sizes are passed on as they come, zero included; limits are up to the override.
    return call(plugin, false, "exception thrown in gui set_size",
                [&](Plugin& p) { return p.guiSetSize(width, height); });
  }

  static bool guiSetParent(const clap_plugin* plugin, const clap_window* window) noexcept
  {
    return call(plugin, false, "exception thrown in gui set_parent",
                [&](Plugin& p) { return isValidWindow(window) && p.guiSetParent(window); });
  }

  static bool guiSetTransient(const clap_plugin* plugin, const clap_window* window) noexcept
  {
    return call(plugin, false, "exception thrown in gui set_transient",
                [&](Plugin& p) { return isValidWindow(window) && p.guiSetTransient(window); });
  }

  static void guiSuggestTitle(const clap_plugin* plugin, const char* title) noexcept
  {
    callVoid(plugin, "exception thrown in gui suggest_title",
             [&](Plugin& p)
             {
               if (title) p.guiSuggestTitle(title);
             });
  }

  static bool guiShow(const clap_plugin* plugin) noexcept
  {
    return call(plugin, false, "exception thrown in gui show", [](Plugin& p) { return p.guiShow(); });
  }

  static bool guiHide(const clap_plugin* plugin) noexcept
  {
    return call(plugin, false, "exception thrown in gui hide", [](Plugin& p) { return p.guiHide(); });
  }

  // clap.timer-support, clap.posix-fd-support, clap.track-info

  static void onTimer(const clap_plugin* plugin, clap_id timerId) noexcept
  {
    // The id is not compared with registered timers; an override with several timers tells them
    // apart by it.
    callVoid(plugin, "exception thrown in on_timer", [&](Plugin& p) { p.onTimer(timerId); });
  }

  static void onFd(const clap_plugin* plugin, int fd, clap_posix_fd_flags flags) noexcept
  {
    callVoid(plugin, "exception thrown in on_fd", [&](Plugin& p) { p.onPosixFd(fd, flags); });
  }

  static void trackInfoChanged(const clap_plugin* plugin) noexcept
  {
    callVoid(plugin, "exception thrown in track info changed", [](Plugin& p) { p.trackInfoChanged(); });
  }

  // Declared here and defined below the class, as a non-inline static const member of class type
  // cannot be initialised inside it. Static storage keeps the pointers valid beyond the life of an
  // instance.
  static const clap_plugin_params paramsRecord;
  static const clap_plugin_state stateRecord;
  static const clap_plugin_latency latencyRecord;
  static const clap_plugin_tail tailRecord;
  static const clap_plugin_render renderRecord;
  static const clap_plugin_audio_ports audioPortsRecord;
  static const clap_plugin_audio_ports_config audioPortsConfigRecord;
  static const clap_plugin_note_ports notePortsRecord;
  static const clap_plugin_gui guiRecord;
  static const clap_plugin_timer_support timerSupportRecord;
  static const clap_plugin_posix_fd_support posixFdSupportRecord;
  static const clap_plugin_track_info trackInfoRecord;
};

using T = PluginTrampolines;

// These initialisers go by position, so their order must match the fields of the CLAP structs. The
// records hold no instance data; each function finds its instance through its first argument.
const clap_plugin_params T::paramsRecord = {&T::paramsCount,       &T::paramsGetInfo,     &T::paramsGetValue,
                                            &T::paramsValueToText, &T::paramsTextToValue, &T::paramsFlush};
const clap_plugin_state T::stateRecord = {&T::stateSave, &T::stateLoad};
const clap_plugin_latency T::latencyRecord = {&T::latencyGet};
const clap_plugin_tail T::tailRecord = {&T::tailGet};
const clap_plugin_render T::renderRecord = {&T::renderHasHardRealtimeRequirement, &T::renderSet};
const clap_plugin_audio_ports T::audioPortsRecord = {&T::audioPortsCount, &T::audioPortsGet};
const clap_plugin_audio_ports_config T::audioPortsConfigRecord = {
    &T::audioPortsConfigCount, &T::audioPortsConfigGet, &T::audioPortsConfigSelect};
const clap_plugin_note_ports T::notePortsRecord = {&T::notePortsCount, &T::notePortsGet};
// Several neighbours share a signature, such as guiSetParent and guiSetTransient or guiShow and
// guiHide, so swapping them would compile and call the wrong hook.
const clap_plugin_gui T::guiRecord = {
    &T::guiIsApiSupported, &T::guiGetPreferredApi, &T::guiCreate,         &T::guiDestroy,    &T::guiSetScale,
    &T::guiGetSize,        &T::guiCanResize,       &T::guiGetResizeHints, &T::guiAdjustSize, &T::guiSetSize,
    &T::guiSetParent,      &T::guiSetTransient,    &T::guiSuggestTitle,   &T::guiShow,       &T::guiHide};
const clap_plugin_timer_support T::timerSupportRecord = {&T::onTimer};
const clap_plugin_posix_fd_support T::posixFdSupportRecord = {&T::onFd};
const clap_plugin_track_info T::trackInfoRecord = {&T::trackInfoChanged};

Plugin::Plugin(const clap_plugin_descriptor* desc, const clap_host* host) : plugin_{}, host_(host)
{
  // The pointer is kept, not the contents, so the descriptor must outlive the instance.
  plugin_.desc = desc;
  // Stored as Plugin*, the type self() and from() cast back to. A derived pointer stored as void*
  // could have another address under multiple inheritance.
  plugin_.plugin_data = this;
  plugin_.init = &T::init;
  plugin_.destroy = &T::destroy;
  plugin_.activate = &T::activate;
  plugin_.deactivate = &T::deactivate;
  plugin_.start_processing = &T::startProcessing;
  plugin_.stop_processing = &T::stopProcessing;
  plugin_.reset = &T::reset;
  plugin_.process = &T::process;
  plugin_.get_extension = &T::getExtension;
  plugin_.on_main_thread = &T::onMainThread;
}

// Jobs still queued are destroyed here without being run.
Plugin::~Plugin() = default;

// Unlike self() it has no null check: the record must come from a live Plugin.
Plugin& Plugin::from(const clap_plugin* plugin) noexcept
{
  return *static_cast<Plugin*>(plugin->plugin_data);
}

void Plugin::runOnMainThread(std::function<void()> job)
{
  // An empty std::function is dropped here, because calling it would throw std::bad_function_call.
  if (!job || beingDestroyed_) return;
  if (host_.isMainThread())
  {
    // Runs in the caller's stack, so an exception reaches the caller, unlike one from a queued
    // job. It also overtakes queued work: if a worker has queued A and the main thread then posts
    // B, B runs first.
    job();
    return;
  }
  {
    std::lock_guard lock(jobsMutex_);
    jobs_.push_back(std::move(job));
  }
  // Called after the lock is released, so the host is not entered with jobsMutex_ held. Several
  // posts may ask several times; the first callback takes all waiting jobs and later ones find an
  // empty list.
  host_.requestCallback();
}

void Plugin::runQueuedJobs() noexcept
{
  // Taken out under the lock and run without it, so a job may post further jobs.
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(jobsMutex_);
    // Leaves jobs_ empty, so each job is taken once; what other threads post meanwhile waits for
    // the next callback.
    jobs.swap(jobs_);
  }
  for (auto& job : jobs)
  {
    if (beingDestroyed_) return;
    // Inside the loop, so one job that throws does not keep the following ones from running.
    try
    {
      job();
    }
    catch (...)
    {
      report(CLAP_LOG_PLUGIN_MISBEHAVING, "exception thrown in a main-thread job");
    }
  }
}

void Plugin::reportMisuse(Misuse kind, const char* msg) noexcept
{
  // The enumerator's position picks the bit: InitTwice is 0 and gives 1, BadProcessArguments is 10
  // and gives 1024. The mask has room for 32 kinds.
  const uint32_t bit = 1u << static_cast<uint32_t>(kind);
  // fetch_or sets the bit and returns the old mask in one step, so when two threads report the
  // same kind at once just one goes on.
  if (reportedMisuse_.fetch_or(bit) & bit) return;
  report(CLAP_LOG_HOST_MISBEHAVING, msg);
}

// Without a host log or thread-check, isAudioThread() is true for every thread but the one that
// ran init, so messages from worker threads are dropped too.
void Plugin::report(clap_log_severity severity, const char* msg) noexcept
{
  // Without a host log the message goes to stderr, which is I/O: never from the audio thread.
  if (host_.canUseLog() || !host_.isAudioThread()) host_.log(severity, msg);
}

} // namespace clap::helpers
