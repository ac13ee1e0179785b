// The extensions that the CLAP wrapper offers to the host: parameters, state, ports, latency, tail,
// render mode, the editor window and its X connection.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/IPlugCLAP.h"

namespace iplug
{

namespace
{

void CopyText(char* dst, size_t dstSize, const char* src)
{
  if (dstSize == 0) return;
  std::snprintf(dst, dstSize, "%s", src ? src : "");
}

const char* PortType(int nChans)
{
  // Hosts read the type as a C string even where none is specified: empty, never null.
  return nChans == 2 ? CLAP_PORT_STEREO : nChans == 1 ? CLAP_PORT_MONO : "";
}

// "2", "1.1", ... : the first bus's channel count, then ".n" for each further bus; 0 without buses.
std::string DirectionName(const IOConfig& config, ERoute direction)
{
  const int nBuses = config.NBuses(direction);
  std::string name = std::to_string(nBuses > 0 ? config.GetBusInfo(direction, 0)->NChans() : 0);
  for (int b = 1; b < nBuses; ++b)
  {
    name += '.';
    name += std::to_string(config.GetBusInfo(direction, b)->NChans());
  }
  return name;
}

bool IsX11(const char* api, bool isFloating)
{
  return api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0 && !isFloating;
}

uint32_t ToPhysical(int size, float scale)
{
  return static_cast<uint32_t>(std::max(0L, std::lround(size * static_cast<double>(scale))));
}

int ToLogical(uint32_t size, float scale)
{
  const double logical = std::round(size / static_cast<double>(scale));
  return static_cast<int>(std::min(logical, static_cast<double>(INT32_MAX)));
}

// The longest side an X window can have (its coordinates are signed 16-bit), and the editor's
// backing image with it.
constexpr double kMaxWindowSide = 32767.0;

// True when size editor pixels at scale make a window side X can hold: 1 to kMaxWindowSide.
bool FitsWindow(int size, float scale)
{
  const double physical = std::round(size * static_cast<double>(scale));
  return physical >= 1.0 && physical <= kMaxWindowSide;
}

// The most editor pixels whose window side still fits at scale.
int MaxLogicalForWindow(float scale)
{
  return static_cast<int>(std::min(std::floor(kMaxWindowSide / static_cast<double>(scale)),
                                   static_cast<double>(INT32_MAX)));
}

} // namespace

// Parameters

uint32_t IPlugCLAP::paramsCount() const
{
  return static_cast<uint32_t>(NParams());
}

bool IPlugCLAP::paramsInfo(uint32_t paramIndex, clap_param_info* info) const
{
  const IParam* param = paramIndex < paramsCount() ? GetParam(static_cast<int>(paramIndex)) : nullptr;
  if (!param || !info) return false;
  *info = clap_param_info{};
  const bool isDouble = param->Type() == kTypeDouble;
  info->id = paramIndex;
  info->flags = CLAP_PARAM_REQUIRES_PROCESS;
  if (!isDouble) info->flags |= CLAP_PARAM_IS_STEPPED;
  if (!(param->Flags() & IParam::kFlagCannotAutomate)) info->flags |= CLAP_PARAM_IS_AUTOMATABLE;
  info->cookie = nullptr;
  CopyText(info->name, sizeof(info->name), param->GetName());
  CopyText(info->module, sizeof(info->module), param->GetGroup());
  if (isDouble)
  {
    info->min_value = 0.0;
    info->max_value = 1.0;
    info->default_value = param->ToNormalized(param->GetDefault());
  }
  else
  {
    info->min_value = param->GetMin();
    info->max_value = param->GetMax();
    info->default_value = param->GetDefault();
  }
  return true;
}

bool IPlugCLAP::paramsValue(clap_id paramId, double* value)
{
  const IParam* param = paramId < paramsCount() ? GetParam(static_cast<int>(paramId)) : nullptr;
  if (!param || !value) return false;
  *value = param->Type() == kTypeDouble ? param->GetNormalized() : param->Value();
  return true;
}

bool IPlugCLAP::paramsValueToText(clap_id paramId, double value, char* display, uint32_t size)
{
  const IParam* param = paramId < paramsCount() ? GetParam(static_cast<int>(paramId)) : nullptr;
  if (!param || !display || !std::isfinite(value)) return false;
  const bool isDouble = param->Type() == kTypeDouble;
  const double plain = isDouble ? param->FromNormalized(value) : param->Constrain(value);
  std::string text;
  param->GetDisplay(plain, false, text, true);
  const std::string label = param->GetLabel();
  if (!label.empty()) text += " " + label;
  if (text.size() + 1 > size) return false;
  std::memcpy(display, text.c_str(), text.size() + 1);
  return true;
}

bool IPlugCLAP::paramsTextToValue(clap_id paramId, const char* display, double* value)
{
  const IParam* param = paramId < paramsCount() ? GetParam(static_cast<int>(paramId)) : nullptr;
  if (!param || !display || !value) return false;
  double plain = 0.0;
  if (!param->TryStringToValue(display, plain)) return false;
  *value = param->Type() == kTypeDouble ? param->ToNormalized(plain) : plain;
  return true;
}

// State

bool IPlugCLAP::stateSave(const clap_ostream* stream)
{
  if (!stream || !stream->write) return false;
  IByteChunk chunk;
  if (!SerializeState(chunk)) return false;
  // A stream may take fewer bytes than offered: keep writing until it has all or reports an error.
  const uint8_t* data = chunk.GetData();
  int64_t remaining = chunk.Size();
  while (remaining > 0)
  {
    const int64_t written = stream->write(stream, data, static_cast<uint64_t>(remaining));
    if (written <= 0 || written > remaining) return false;
    data += written;
    remaining -= written;
  }
  return true;
}

bool IPlugCLAP::stateLoad(const clap_istream* stream)
{
  if (!stream || !stream->read) return false;
  IByteChunk chunk;
  uint8_t buffer[256];
  while (true)
  {
    const int64_t n = stream->read(stream, buffer, sizeof(buffer));
    if (n == 0) break;
    if (n < 0 || n > static_cast<int64_t>(sizeof(buffer)) ||
        chunk.Size() + static_cast<size_t>(n) > kMaxStateBytes)
      return false;
    chunk.PutBytes(buffer, static_cast<int>(n));
  }
  if (UnserializeState(chunk, 0) < 0) return false;
  OnRestoreState();
  return true;
}

// Latency, tail, render

uint32_t IPlugCLAP::latencyGet() const
{
  return static_cast<uint32_t>(std::max(GetLatency(), 0));
}

uint32_t IPlugCLAP::tailGet() const
{
  const int tail = GetTailSize();
  if (tail == INT32_MAX) return UINT32_MAX; // an infinite tail
  return static_cast<uint32_t>(std::max(tail, 0));
}

bool IPlugCLAP::renderSetMode(clap_plugin_render_mode mode)
{
  SetRenderingOffline(mode == CLAP_RENDER_OFFLINE);
  return true;
}

// Audio ports

bool IPlugCLAP::implementsAudioPorts() const
{
  return MaxNBuses(kInput) > 0 || MaxNBuses(kOutput) > 0;
}

uint32_t IPlugCLAP::audioPortsCount(bool isInput) const
{
  const IOConfig* config = ChosenIOConfig();
  return config ? static_cast<uint32_t>(config->NBuses(isInput ? kInput : kOutput)) : 0;
}

bool IPlugCLAP::audioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info* info) const
{
  const IOConfig* config = ChosenIOConfig();
  if (!config || !info || index >= audioPortsCount(isInput)) return false;
  const ERoute direction = isInput ? kInput : kOutput;
  const int nBuses = config->NBuses(direction);
  const int nChans = config->GetBusInfo(direction, static_cast<int>(index))->NChans();
  std::string name;
  GetBusName(direction, static_cast<int>(index), nBuses, name);

  *info = clap_audio_port_info{};
  info->id = index;
  CopyText(info->name, sizeof(info->name), name.c_str());
  info->flags = CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_PREFERS_64BITS |
                CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE;
  if (index == 0) info->flags |= CLAP_AUDIO_PORT_IS_MAIN;
  info->channel_count = static_cast<uint32_t>(std::max(nChans, 0));
  info->port_type = PortType(nChans);
  info->in_place_pair = CLAP_INVALID_ID;
  return true;
}

uint32_t IPlugCLAP::audioPortsConfigCount() const
{
  return static_cast<uint32_t>(NIOConfigs());
}

bool IPlugCLAP::audioPortsGetConfig(uint32_t index, clap_audio_ports_config* out) const
{
  if (!out || index >= audioPortsConfigCount()) return false;
  const IOConfig& config = *GetIOConfig(static_cast<int>(index));
  const std::string name = DirectionName(config, kInput) + "-" + DirectionName(config, kOutput);

  *out = clap_audio_ports_config{};
  out->id = index;
  CopyText(out->name, sizeof(out->name), name.c_str());
  out->input_port_count = static_cast<uint32_t>(config.NBuses(kInput));
  out->output_port_count = static_cast<uint32_t>(config.NBuses(kOutput));
  out->main_input_port_type = PortType(0);
  out->main_output_port_type = PortType(0);
  out->has_main_input = config.NBuses(kInput) > 0;
  if (out->has_main_input)
  {
    const int n = config.GetBusInfo(kInput, 0)->NChans();
    out->main_input_channel_count = static_cast<uint32_t>(std::max(n, 0));
    out->main_input_port_type = PortType(n);
  }
  out->has_main_output = config.NBuses(kOutput) > 0;
  if (out->has_main_output)
  {
    const int n = config.GetBusInfo(kOutput, 0)->NChans();
    out->main_output_channel_count = static_cast<uint32_t>(std::max(n, 0));
    out->main_output_port_type = PortType(n);
  }
  return true;
}

bool IPlugCLAP::audioPortsSetConfig(clap_id configId)
{
  if (configId >= audioPortsConfigCount()) return false;
  mConfigIdx = static_cast<int>(configId);
  return true;
}

// Note ports

uint32_t IPlugCLAP::notePortsCount(bool isInput) const
{
  return 1;
}

bool IPlugCLAP::notePortsInfo(uint32_t index, bool isInput, clap_note_port_info* info) const
{
  if (!info || index >= notePortsCount(isInput)) return false;
  *info = clap_note_port_info{};
  info->id = index;
  // Both dialects are handled: note events are turned into MIDI on the way in.
  info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
  info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
  CopyText(info->name, sizeof(info->name), isInput ? "MIDI Input" : "MIDI Output");
  return true;
}

// Editor window

bool IPlugCLAP::guiIsApiSupported(const char* api, bool isFloating)
{
  return IsX11(api, isFloating);
}

bool IPlugCLAP::guiCreate(const char* api, bool isFloating)
{
  // The editor itself is made at set_parent; the tick that draws it starts now at the latest.
  if (!HasUI() || !IsX11(api, isFloating)) return false;
  mTickDriver.EnsureStarted();
  return true;
}

bool IPlugCLAP::guiSetParent(const clap_window* window)
{
  if (!HasUI() || !window || window->x11 == 0) return false;
  if (window->api && std::strcmp(window->api, CLAP_WINDOW_API_X11) != 0) return false;
  if (mEditorOpen) CloseEditor(); // moved to another parent
  mParentWindow = window->x11;
  return OpenEditorInParent();
}

bool IPlugCLAP::guiShow()
{
  if (!HasUI()) return false;
  if (mEditorOpen) return true;
  if (mParentWindow == 0) return false;
  return OpenEditorInParent();
}

bool IPlugCLAP::guiHide()
{
  if (!HasUI()) return false;
  CloseEditor();
  return true;
}

void IPlugCLAP::guiDestroy()
{
  if (!HasUI()) return;
  CloseEditor();
  mParentWindow = 0;
}

bool IPlugCLAP::OpenEditorInParent()
{
  mTickDriver.EnsureStarted();
  // An editor that cannot open its window (no display, a bad parent) is not reported as open.
  if (!OpenWindow(reinterpret_cast<void*>(static_cast<uintptr_t>(mParentWindow))))
  {
    if (HasEditor()) CloseWindow(); // made, but its window could not open
    mEditorOpen = false;
    return false;
  }
  mEditorOpen = true;
  const int fd = GetEditorEventFd();
  if (fd >= 0 && host().canUsePosixFdSupport() && host().posixFdSupportRegister(fd, CLAP_POSIX_FD_READ))
    mWatchedFd = fd;
  return true;
}

void IPlugCLAP::CloseEditor()
{
  // The host stops watching before the connection is closed with the window.
  if (mWatchedFd >= 0) host().posixFdSupportUnregister(mWatchedFd);
  mWatchedFd = -1;
  CloseWindow();
  mEditorOpen = false;
}

void IPlugCLAP::onPosixFd(int fd, clap_posix_fd_flags flags)
{
  if (fd == mWatchedFd && mWatchedFd >= 0) ProcessEditorEvents();
  UnwatchLostConnection();
}

void IPlugCLAP::UnwatchLostConnection()
{
  // A connection the server dropped stays readable: the host must stop watching it.
  if (mWatchedFd >= 0 && GetEditorEventFd() != mWatchedFd)
  {
    host().posixFdSupportUnregister(mWatchedFd);
    mWatchedFd = -1;
  }
}

bool IPlugCLAP::guiSetScale(double scale)
{
  if (!HasUI() || !std::isfinite(scale) || !(scale > 0.0)) return false;
  // The scale is kept in single precision: one it cannot hold is refused, not silently dropped.
  const float s = static_cast<float>(scale);
  if (!std::isfinite(s) || !(s > 0.f)) return false;
  // So that every size get_size reports is a window set_parent can open: the size the host left, and
  // every size the editor gives itself later (a host's set_size may have shrunk it meanwhile).
  if (!FitsWindow(GetEditorWidth(), s) || !FitsWindow(GetEditorHeight(), s)) return false;
  for (const EditorSize& own : GetOwnEditorSizes())
    if (!FitsWindow(own.width, s) || !FitsWindow(own.height, s)) return false;
  SetScreenScale(s);
  return true;
}

bool IPlugCLAP::guiGetResizeHints(clap_gui_resize_hints* hints)
{
  if (!HasUI() || !hints) return false;
  *hints = clap_gui_resize_hints{};
  hints->can_resize_horizontally = guiCanResize();
  hints->can_resize_vertically = guiCanResize();
  hints->preserve_aspect_ratio = false;
  return true;
}

bool IPlugCLAP::guiGetSize(uint32_t* width, uint32_t* height)
{
  if (!HasUI() || !width || !height) return false;
  *width = ToPhysical(GetEditorWidth(), GetScreenScale());
  *height = ToPhysical(GetEditorHeight(), GetScreenScale());
  return true;
}

bool IPlugCLAP::guiAdjustSize(uint32_t* width, uint32_t* height)
{
  if (!HasUI() || !width || !height) return false;
  // The limits are editor pixels; the host speaks physical pixels.
  const float scale = GetScreenScale();
  int w = ToLogical(*width, scale);
  int h = ToLogical(*height, scale);
  ConstrainEditorResize(w, h);
  // Nor larger than a window can be at this scale.
  w = std::min(w, MaxLogicalForWindow(scale));
  h = std::min(h, MaxLogicalForWindow(scale));
  *width = ToPhysical(w, scale);
  *height = ToPhysical(h, scale);
  return true;
}

bool IPlugCLAP::guiSetSize(uint32_t width, uint32_t height)
{
  // Exactly the sizes adjust_size gives back unchanged: within the editor's limits, and a window X can
  // hold at this scale. Anything else is refused and the editor keeps its size.
  uint32_t w = width, h = height;
  if (!guiAdjustSize(&w, &h) || w != width || h != height) return false;
  OnParentWindowResize(static_cast<int>(width), static_cast<int>(height));
  return true;
}

} // namespace iplug
