/*
 * A plug-in whose answers the tests control from outside. Hooks that report themselves go through
 * note, which adds the call to the journal or, if throwIn names the hook, throws instead. The
 * implements hooks look their id up in implemented, so a test can switch extensions on and off
 * between queries. Several overrides accept their arguments unchecked, so that a refusal seen by a
 * test must come from the kit. The journal belongs to the test and has to outlive the instance,
 * whose destructor writes the last entry.
 */
#pragma once

#include "platform/clap/kit/Plugin.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Records every hook it reaches (with its arguments) into a journal that outlives the instance.
class TestPlugin : public clap::helpers::Plugin
{
public:
  static const clap_plugin_descriptor* descriptor()
  {
    // Static, like the descriptor, because the record keeps pointers to both; the null ends the
    // list. Each call returns the same address, which a test compares.
    static const char* const features[] = {"instrument", nullptr};
    static const clap_plugin_descriptor desc = {
        CLAP_VERSION_INIT, "test.kit", "Kit test", "korva", "", "", "", "1.0", "", features};
    return &desc;
  }

  TestPlugin(const clap_host* host, std::vector<std::string>& journal)
      : Plugin(descriptor(), host), journal_(journal)
  {
  }

  // Creates, inits and (optionally) activates, as a host would.
  static const clap_plugin* start(const clap_host* host, std::vector<std::string>& journal,
                                  TestPlugin** instance = nullptr)
  {
    // Ownership goes with the returned record: its destroy call deletes the instance. The plug-in
    // comes back initialised but inactive, and the result of init is not checked.
    auto* plugin = new TestPlugin(host, journal);
    if (instance) *instance = plugin;
    const clap_plugin* record = plugin->clapPlugin();
    record->init(record);
    return record;
  }

  // Ids the plug-in claims to support; read on each query, so changes count at once.
  std::set<std::string> implemented;
  // The bare name without arguments, such as "activate"; empty for none.
  std::string throwIn; // hook name that throws on its next call
  clap_process_status processResult = CLAP_PROCESS_CONTINUE;
  // Runs inside the destroying hook, after its journal entry; may be left empty.
  std::function<void()> onDestroying;

  using Plugin::host;

protected:
  // Protected, so tests cannot delete an instance directly and have to go through the record's
  // destroy.
  ~TestPlugin() override { journal_.push_back("~TestPlugin"); }

  bool init() override { return note("init"); }
  bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) override
  {
    // The rate is cut to a whole number to keep entries short: 48000, 1 and 512 give "activate
    // 48000 1 512".
    return note("activate " + std::to_string(int(sampleRate)) + " " + std::to_string(minFrames) + " " +
                std::to_string(maxFrames));
  }
  void deactivate() override { note("deactivate"); }
  bool startProcessing() override { return note("startProcessing"); }
  void stopProcessing() override { note("stopProcessing"); }
  void reset() override { note("reset"); }
  clap_process_status process(const clap_process* p) override
  {
    note("process " + std::to_string(p->frames_count));
    return processResult;
  }
  void onMainThread() override { note("onMainThread"); }
  void destroying() override
  {
    note("destroying");
    if (onDestroying) onDestroying();
  }

  bool implementsParams() const override { return has(CLAP_EXT_PARAMS); }
  uint32_t paramsCount() const override { return 2; }
  bool paramsInfo(uint32_t index, clap_param_info* info) const override
  {
    // Gives 100 and 101 for the two parameters. The index is not checked here, which lets tests
    // see the kit's own range check.
    info->id = 100 + index;
    return true;
  }
  bool paramsValueToText(clap_id id, double value, char* display, uint32_t size) override
  {
    note("valueToText " + std::to_string(id) + " " + std::to_string(value) + " " + std::to_string(size));
    for (uint32_t i = 0; i < size; ++i)
      display[i] = 'x'; // deliberately unterminated
    return true;
  }
  bool paramsTextToValue(clap_id id, const char* display, double* value) override
  {
    // Comes before the write, so a throw leaves the caller's value untouched.
    note(std::string("textToValue ") + display);
    *value = 0.25;
    return true;
  }
  bool implementsState() const override { return has(CLAP_EXT_STATE); }
  bool stateSave(const clap_ostream*) override { return note("stateSave"); }
  bool implementsLatency() const override { return has(CLAP_EXT_LATENCY); }
  bool implementsTail() const override { return has(CLAP_EXT_TAIL); }
  uint32_t tailGet() const override { return 4800; }
  bool implementsRender() const override { return has(CLAP_EXT_RENDER); }
  bool renderSetMode(clap_plugin_render_mode mode) override
  {
    return note("renderSetMode " + std::to_string(mode));
  }
  bool implementsAudioPorts() const override { return has(CLAP_EXT_AUDIO_PORTS); }
  // One output port and no inputs.
  uint32_t audioPortsCount(bool isInput) const override { return isInput ? 0 : 1; }
  bool audioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info* info) const override
  {
    info->channel_count = 2;
    return true;
  }
  bool implementsAudioPortsConfig() const override { return has(CLAP_EXT_AUDIO_PORTS_CONFIG); }
  bool audioPortsSetConfig(clap_id id) override { return note("selectConfig " + std::to_string(id)); }
  bool implementsNotePorts() const override { return has(CLAP_EXT_NOTE_PORTS); }
  bool implementsGui() const override { return has(CLAP_EXT_GUI); }
  bool guiSetParent(const clap_window* window) override
  {
    // Reads api and x11 without a check, so it relies on the kit to pass a window with a non-null
    // api.
    return note(std::string("setParent ") + window->api + " " + std::to_string(window->x11));
  }
  bool guiGetSize(uint32_t* width, uint32_t* height) override
  {
    *width = 640;
    *height = 480;
    // The sizes are already written at this point, so a throw here still leaves them set.
    return note("getSize");
  }
  bool guiSetScale(double scale) override { return note("setScale " + std::to_string(scale)); }
  bool implementsTimerSupport() const override { return has(CLAP_EXT_TIMER_SUPPORT); }
  void onTimer(clap_id id) override { note("onTimer " + std::to_string(id)); }
  bool implementsPosixFdSupport() const override { return has(CLAP_EXT_POSIX_FD_SUPPORT); }
  void onPosixFd(int fd, clap_posix_fd_flags flags) override
  {
    note("onFd " + std::to_string(fd) + " " + std::to_string(flags));
  }
  bool implementsTrackInfo() const override { return has(CLAP_EXT_TRACK_INFO); }
  void trackInfoChanged() override { note("trackInfoChanged"); }

private:
  bool has(const char* id) const { return implemented.count(id) > 0; }
  // Returns true whenever it returns at all, so bool hooks can use it directly as their success
  // value.
  bool note(const std::string& call)
  {
    // Cuts off the arguments: "onTimer 9" becomes "onTimer". Without a space, find gives npos and
    // the whole string is the name.
    const std::string name = call.substr(0, call.find(' '));
    if (!throwIn.empty() && name == throwIn)
    {
      // Cleared before the throw, so the next call of the same hook succeeds. The journal gets no
      // entry for the call that failed.
      throwIn.clear();
      throw std::runtime_error("hook failed");
    }
    journal_.push_back(call);
    return true;
  }

  // A reference to the test's vector, so entries made during destruction can still be read
  // afterwards.
  std::vector<std::string>& journal_;
};
