// Layout of our CLAP declarations against the published x86-64 figures: a host reads these records by
// offset, so any drift is a crash in someone's DAW.
#include "platform/clap/clap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

namespace
{

// Checks the declarations in platform/clap/clap.h in two ways. The static_asserts stop the build
// when a record's size, alignment, field offset or field type differs from the figure written
// here, and the gtest cases compare constants, id strings, the version and the window handle slot
// at run time. The expected figures are literals, not values taken from the header, so an edit to
// the header cannot move both sides of a comparison. The tests share no state and need no order
// among themselves. The figures assume 8-byte pointers and an 8-byte unsigned long, so a 32-bit
// target or 64-bit Windows fails to build here.
static_assert(sizeof(clap_version) == 12);
// The 4-byte alignment shapes the records that embed this one. A clap_version at offset 0 ends at
// 12, which is not a multiple of 8, so a pointer after it is moved to 16. That is why the second
// field of the entry, the descriptor and the host below is expected at 16.
static_assert(alignof(clap_version) == 4);
static_assert(offsetof(clap_version, major) == 0);
static_assert(offsetof(clap_version, minor) == 4);
static_assert(offsetof(clap_version, revision) == 8);

// 12 bytes of version, 4 of padding and three 8-byte pointers: 16 + 3 * 8 = 40.
static_assert(sizeof(clap_plugin_entry) == 40);
static_assert(alignof(clap_plugin_entry) == 8);
static_assert(offsetof(clap_plugin_entry, clap_version) == 0);
static_assert(offsetof(clap_plugin_entry, init) == 16);
static_assert(offsetof(clap_plugin_entry, deinit) == 24);
static_assert(offsetof(clap_plugin_entry, get_factory) == 32);

// A table of three function pointers with no context field in front, so the first callback is at
// offset 0.
static_assert(sizeof(clap_plugin_factory) == 24);
static_assert(alignof(clap_plugin_factory) == 8);
static_assert(offsetof(clap_plugin_factory, get_plugin_count) == 0);
static_assert(offsetof(clap_plugin_factory, get_plugin_descriptor) == 8);
static_assert(offsetof(clap_plugin_factory, create_plugin) == 16);

// 16 bytes for the padded version plus nine pointers: 16 + 9 * 8 = 88. The size would stay 88 if
// two of the text fields changed places, and such a swap would also compile, so the offsets below
// are what holds their order.
static_assert(sizeof(clap_plugin_descriptor) == 88);
static_assert(alignof(clap_plugin_descriptor) == 8);
static_assert(offsetof(clap_plugin_descriptor, clap_version) == 0);
static_assert(offsetof(clap_plugin_descriptor, id) == 16);
static_assert(offsetof(clap_plugin_descriptor, name) == 24);
static_assert(offsetof(clap_plugin_descriptor, vendor) == 32);
static_assert(offsetof(clap_plugin_descriptor, url) == 40);
static_assert(offsetof(clap_plugin_descriptor, manual_url) == 48);
static_assert(offsetof(clap_plugin_descriptor, support_url) == 56);
static_assert(offsetof(clap_plugin_descriptor, version) == 64);
static_assert(offsetof(clap_plugin_descriptor, description) == 72);
static_assert(offsetof(clap_plugin_descriptor, features) == 80);

// Twelve pointer-sized slots, 12 * 8 = 96. No version is embedded here, so there is no padded
// first block and plugin_data follows desc at 8.
static_assert(sizeof(clap_plugin) == 96);
static_assert(alignof(clap_plugin) == 8);
static_assert(offsetof(clap_plugin, desc) == 0);
static_assert(offsetof(clap_plugin, plugin_data) == 8);
// From here on the slots are function pointers that the host calls through. A new callback put in
// the middle would shift the later ones by 8, and a host would then call a different function from
// the one it meant.
static_assert(offsetof(clap_plugin, init) == 16);
static_assert(offsetof(clap_plugin, destroy) == 24);
static_assert(offsetof(clap_plugin, activate) == 32);
static_assert(offsetof(clap_plugin, deactivate) == 40);
static_assert(offsetof(clap_plugin, start_processing) == 48);
static_assert(offsetof(clap_plugin, stop_processing) == 56);
static_assert(offsetof(clap_plugin, reset) == 64);
static_assert(offsetof(clap_plugin, process) == 72);
static_assert(offsetof(clap_plugin, get_extension) == 80);
static_assert(offsetof(clap_plugin, on_main_thread) == 88);

// The size equals that of clap_plugin_descriptor (88) since both are a padded version plus nine
// pointers, but the contents differ, so the size alone would not tell the two apart.
static_assert(sizeof(clap_host) == 88);
static_assert(alignof(clap_host) == 8);
static_assert(offsetof(clap_host, clap_version) == 0);
static_assert(offsetof(clap_host, host_data) == 16);
static_assert(offsetof(clap_host, name) == 24);
static_assert(offsetof(clap_host, vendor) == 32);
static_assert(offsetof(clap_host, url) == 40);
static_assert(offsetof(clap_host, version) == 48);
static_assert(offsetof(clap_host, get_extension) == 56);
static_assert(offsetof(clap_host, request_restart) == 64);
static_assert(offsetof(clap_host, request_process) == 72);
static_assert(offsetof(clap_host, request_callback) == 80);

// The fields take 4 + 4 + 2 + 2 + 4 = 16 bytes with no gaps. As 16 is a multiple of 8, an event's
// own fields can start right behind the header whatever their alignment, and in every event record
// below the first of them is at 16.
static_assert(sizeof(clap_event_header) == 16);
static_assert(alignof(clap_event_header) == 4);
static_assert(offsetof(clap_event_header, size) == 0);
static_assert(offsetof(clap_event_header, time) == 4);
// space_id and type are 16-bit neighbours at 8 and 10. A reader uses the pair to decide which
// event record to cast the header to, so widening either one would make events be taken for other
// kinds.
static_assert(offsetof(clap_event_header, space_id) == 8);
static_assert(offsetof(clap_event_header, type) == 10);
static_assert(offsetof(clap_event_header, flags) == 12);

// note_id takes 16 to 20, port_index 20 to 22, channel 22 to 24 and key 24 to 26. Six bytes of
// padding then bring the 8-byte velocity to 32, and the record ends at 40.
static_assert(sizeof(clap_event_note) == 40);
static_assert(alignof(clap_event_note) == 8);
static_assert(offsetof(clap_event_note, header) == 0);
static_assert(offsetof(clap_event_note, note_id) == 16);
static_assert(offsetof(clap_event_note, port_index) == 20);
static_assert(offsetof(clap_event_note, channel) == 22);
static_assert(offsetof(clap_event_note, key) == 24);
static_assert(offsetof(clap_event_note, velocity) == 32);

// Also 40 bytes, yet laid out differently from clap_event_note: expression_id comes first and
// pushes note_id from 16 to 20 and key from 24 to 28. The final 8-byte value is still at 32
// because the padding after key shrinks from six bytes to two.
static_assert(sizeof(clap_event_note_expression) == 40);
static_assert(alignof(clap_event_note_expression) == 8);
static_assert(offsetof(clap_event_note_expression, header) == 0);
static_assert(offsetof(clap_event_note_expression, expression_id) == 16);
static_assert(offsetof(clap_event_note_expression, note_id) == 20);
static_assert(offsetof(clap_event_note_expression, port_index) == 24);
static_assert(offsetof(clap_event_note_expression, channel) == 26);
static_assert(offsetof(clap_event_note_expression, key) == 28);
static_assert(offsetof(clap_event_note_expression, value) == 32);

// Two gaps are part of this layout. param_id ends at 20 and the cookie pointer needs 24; key ends
// at 42 and the 8-byte value needs 48. Moving a small field into a gap would keep the size at 56
// and still break the offsets.
static_assert(sizeof(clap_event_param_value) == 56);
static_assert(alignof(clap_event_param_value) == 8);
static_assert(offsetof(clap_event_param_value, header) == 0);
static_assert(offsetof(clap_event_param_value, param_id) == 16);
static_assert(offsetof(clap_event_param_value, cookie) == 24);
static_assert(offsetof(clap_event_param_value, note_id) == 32);
static_assert(offsetof(clap_event_param_value, port_index) == 36);
static_assert(offsetof(clap_event_param_value, channel) == 38);
static_assert(offsetof(clap_event_param_value, key) == 40);
static_assert(offsetof(clap_event_param_value, value) == 48);

// Field for field the same layout as clap_event_param_value, with amount in the place of value at
// 48. The two have to be changed together if their shared leading fields ever move.
static_assert(sizeof(clap_event_param_mod) == 56);
static_assert(alignof(clap_event_param_mod) == 8);
static_assert(offsetof(clap_event_param_mod, header) == 0);
static_assert(offsetof(clap_event_param_mod, param_id) == 16);
static_assert(offsetof(clap_event_param_mod, cookie) == 24);
static_assert(offsetof(clap_event_param_mod, note_id) == 32);
static_assert(offsetof(clap_event_param_mod, port_index) == 36);
static_assert(offsetof(clap_event_param_mod, channel) == 38);
static_assert(offsetof(clap_event_param_mod, key) == 40);
static_assert(offsetof(clap_event_param_mod, amount) == 48);

// 16 + 4 = 20. The size is not rounded up to 24 because no member needs more than 4-byte
// alignment; an 8-byte member would change both figures.
static_assert(sizeof(clap_event_param_gesture) == 20);
static_assert(alignof(clap_event_param_gesture) == 4);
static_assert(offsetof(clap_event_param_gesture, header) == 0);
static_assert(offsetof(clap_event_param_gesture, param_id) == 16);

// flags ends at 20, and four bytes of padding bring the first 64-bit position to 24. The
// positions, the tempo pair and the loop bounds then follow in steps of 8 up to bar_start at 88.
static_assert(sizeof(clap_event_transport) == 104);
static_assert(alignof(clap_event_transport) == 8);
static_assert(offsetof(clap_event_transport, header) == 0);
static_assert(offsetof(clap_event_transport, flags) == 16);
static_assert(offsetof(clap_event_transport, song_pos_beats) == 24);
static_assert(offsetof(clap_event_transport, song_pos_seconds) == 32);
static_assert(offsetof(clap_event_transport, tempo) == 40);
static_assert(offsetof(clap_event_transport, tempo_inc) == 48);
static_assert(offsetof(clap_event_transport, loop_start_beats) == 56);
static_assert(offsetof(clap_event_transport, loop_end_beats) == 64);
static_assert(offsetof(clap_event_transport, loop_start_seconds) == 72);
static_assert(offsetof(clap_event_transport, loop_end_seconds) == 80);
static_assert(offsetof(clap_event_transport, bar_start) == 88);
// The tail packs into one 8-byte unit: bar_number at 96 to 100, tsig_num at 100 to 102 and
// tsig_denom at 102 to 104. It ends exactly at the size of 104, with no padding behind it.
static_assert(offsetof(clap_event_transport, bar_number) == 96);
static_assert(offsetof(clap_event_transport, tsig_num) == 100);
static_assert(offsetof(clap_event_transport, tsig_denom) == 102);

// port_index takes 16 to 18 and the three data bytes 18 to 21. The size is rounded up to 24
// because it must be a multiple of the 4-byte alignment.
static_assert(sizeof(clap_event_midi) == 24);
static_assert(alignof(clap_event_midi) == 4);
static_assert(offsetof(clap_event_midi, header) == 0);
static_assert(offsetof(clap_event_midi, port_index) == 16);
static_assert(offsetof(clap_event_midi, data) == 18);

// The message bytes lie behind the buffer pointer, so the record is 40 bytes however long the
// message is. The pointer's alignment leaves six bytes unused after port_index (18 to 24).
static_assert(sizeof(clap_event_midi_sysex) == 40);
static_assert(alignof(clap_event_midi_sysex) == 8);
static_assert(offsetof(clap_event_midi_sysex, header) == 0);
static_assert(offsetof(clap_event_midi_sysex, port_index) == 16);
static_assert(offsetof(clap_event_midi_sysex, buffer) == 24);
static_assert(offsetof(clap_event_midi_sysex, size) == 32);

// port_index ends at 18, and two bytes of padding align the four 32-bit words, which take 20 to
// 36. The alignment stays 4, so the size is not rounded up to 40.
static_assert(sizeof(clap_event_midi2) == 36);
static_assert(alignof(clap_event_midi2) == 4);
static_assert(offsetof(clap_event_midi2, header) == 0);
static_assert(offsetof(clap_event_midi2, port_index) == 16);
static_assert(offsetof(clap_event_midi2, data) == 20);

// ctx belongs to whoever fills in the list and comes before the callbacks, which receive the list
// itself as their first argument and can find their own object through ctx.
static_assert(sizeof(clap_input_events) == 24);
static_assert(alignof(clap_input_events) == 8);
static_assert(offsetof(clap_input_events, ctx) == 0);
static_assert(offsetof(clap_input_events, size) == 8);
static_assert(offsetof(clap_input_events, get) == 16);

// One callback fewer than the input list, so try_push sits at 8, where the input list has size.
// Passing one list for the other would call the wrong function without an error from the layout.
static_assert(sizeof(clap_output_events) == 16);
static_assert(alignof(clap_output_events) == 8);
static_assert(offsetof(clap_output_events, ctx) == 0);
static_assert(offsetof(clap_output_events, try_push) == 8);

// data32 and data64 have slots of their own and do not share one, so the channel count is at 16
// and not at 8. The two 32-bit fields at 16 and 20 fill one 8-byte unit, which puts the 64-bit
// mask at 24 without padding.
static_assert(sizeof(clap_audio_buffer) == 32);
static_assert(alignof(clap_audio_buffer) == 8);
static_assert(offsetof(clap_audio_buffer, data32) == 0);
static_assert(offsetof(clap_audio_buffer, data64) == 8);
static_assert(offsetof(clap_audio_buffer, channel_count) == 16);
static_assert(offsetof(clap_audio_buffer, latency) == 20);
static_assert(offsetof(clap_audio_buffer, constant_mask) == 24);

// frames_count ends at 12 and is followed by four bytes of padding, since transport is a pointer
// and needs 16. The two port counts at 40 and 44 share an 8-byte unit, so in_events follows at 48
// with no gap.
static_assert(sizeof(clap_process) == 64);
static_assert(alignof(clap_process) == 8);
static_assert(offsetof(clap_process, steady_time) == 0);
static_assert(offsetof(clap_process, frames_count) == 8);
static_assert(offsetof(clap_process, transport) == 16);
static_assert(offsetof(clap_process, audio_inputs) == 24);
static_assert(offsetof(clap_process, audio_outputs) == 32);
static_assert(offsetof(clap_process, audio_inputs_count) == 40);
static_assert(offsetof(clap_process, audio_outputs_count) == 44);
static_assert(offsetof(clap_process, in_events) == 48);
static_assert(offsetof(clap_process, out_events) == 56);

// This is the record that StateInputStream hands out through Stream(): ctx first, then the read
// callback.
static_assert(sizeof(clap_istream) == 16);
static_assert(alignof(clap_istream) == 8);
static_assert(offsetof(clap_istream, ctx) == 0);
static_assert(offsetof(clap_istream, read) == 8);

// The same figures as clap_istream, with write in the place of read. StateOutputStream hands out
// this one.
static_assert(sizeof(clap_ostream) == 16);
static_assert(alignof(clap_ostream) == 8);
static_assert(offsetof(clap_ostream, ctx) == 0);
static_assert(offsetof(clap_ostream, write) == 8);

// The two text arrays make up most of the size: name runs from 16 to 16 + 256 = 272 and module
// from 272 to 272 + 1024 = 1296. Three 8-byte values follow, and 1296 + 3 * 8 = 1320. A change to
// either array length would move the range fields.
static_assert(sizeof(clap_param_info) == 1320);
static_assert(alignof(clap_param_info) == 8);
static_assert(offsetof(clap_param_info, id) == 0);
static_assert(offsetof(clap_param_info, flags) == 4);
static_assert(offsetof(clap_param_info, cookie) == 8);
static_assert(offsetof(clap_param_info, name) == 16);
static_assert(offsetof(clap_param_info, module) == 272);
static_assert(offsetof(clap_param_info, min_value) == 1296);
static_assert(offsetof(clap_param_info, max_value) == 1304);
static_assert(offsetof(clap_param_info, default_value) == 1312);

// Six function pointers, 6 * 8 = 48. sizeof and offsetof fix the slot of a callback; its
// parameters and return type are outside what they can see.
static_assert(sizeof(clap_plugin_params) == 48);
static_assert(alignof(clap_plugin_params) == 8);
static_assert(offsetof(clap_plugin_params, count) == 0);
static_assert(offsetof(clap_plugin_params, get_info) == 8);
static_assert(offsetof(clap_plugin_params, get_value) == 16);
static_assert(offsetof(clap_plugin_params, value_to_text) == 24);
static_assert(offsetof(clap_plugin_params, text_to_value) == 32);
static_assert(offsetof(clap_plugin_params, flush) == 40);

static_assert(sizeof(clap_host_params) == 24);
static_assert(alignof(clap_host_params) == 8);
static_assert(offsetof(clap_host_params, rescan) == 0);
static_assert(offsetof(clap_host_params, clear) == 8);
static_assert(offsetof(clap_host_params, request_flush) == 16);

static_assert(sizeof(clap_plugin_state) == 16);
static_assert(alignof(clap_plugin_state) == 8);
static_assert(offsetof(clap_plugin_state, save) == 0);
static_assert(offsetof(clap_plugin_state, load) == 8);

// With a single callback, the size of 8 also shows that nothing has been added behind it. The same
// holds for the other one-slot tables below.
static_assert(sizeof(clap_host_state) == 8);
static_assert(alignof(clap_host_state) == 8);
static_assert(offsetof(clap_host_state, mark_dirty) == 0);

static_assert(sizeof(clap_plugin_latency) == 8);
static_assert(alignof(clap_plugin_latency) == 8);
static_assert(offsetof(clap_plugin_latency, get) == 0);

static_assert(sizeof(clap_host_latency) == 8);
static_assert(alignof(clap_host_latency) == 8);
static_assert(offsetof(clap_host_latency, changed) == 0);

static_assert(sizeof(clap_plugin_tail) == 8);
static_assert(alignof(clap_plugin_tail) == 8);
static_assert(offsetof(clap_plugin_tail, get) == 0);

static_assert(sizeof(clap_host_tail) == 8);
static_assert(alignof(clap_host_tail) == 8);
static_assert(offsetof(clap_host_tail, changed) == 0);

static_assert(sizeof(clap_plugin_render) == 16);
static_assert(alignof(clap_plugin_render) == 8);
static_assert(offsetof(clap_plugin_render, has_hard_realtime_requirement) == 0);
static_assert(offsetof(clap_plugin_render, set) == 8);

// id takes 0 to 4 and the 256-byte name ends at 260, where flags follows without a gap.
// channel_count ends at 268, so four bytes of padding precede the port_type pointer at 272.
// in_place_pair ends at 284, and the tail is padded to 288.
static_assert(sizeof(clap_audio_port_info) == 288);
static_assert(alignof(clap_audio_port_info) == 8);
static_assert(offsetof(clap_audio_port_info, id) == 0);
static_assert(offsetof(clap_audio_port_info, name) == 4);
static_assert(offsetof(clap_audio_port_info, flags) == 260);
static_assert(offsetof(clap_audio_port_info, channel_count) == 264);
static_assert(offsetof(clap_audio_port_info, port_type) == 272);
static_assert(offsetof(clap_audio_port_info, in_place_pair) == 280);

static_assert(sizeof(clap_plugin_audio_ports) == 16);
static_assert(alignof(clap_plugin_audio_ports) == 8);
static_assert(offsetof(clap_plugin_audio_ports, count) == 0);
static_assert(offsetof(clap_plugin_audio_ports, get) == 8);

static_assert(sizeof(clap_host_audio_ports) == 16);
static_assert(alignof(clap_host_audio_ports) == 8);
static_assert(offsetof(clap_host_audio_ports, is_rescan_flag_supported) == 0);
static_assert(offsetof(clap_host_audio_ports, rescan) == 8);

// The input and output halves hold the same three kinds of field but are padded differently. On
// the input side the flag at 268 puts the count at 272 to 276 and the pointer at 280 after a gap
// of four. On the output side the flag at 288 puts the count at 292 to 296 and the pointer
// directly behind it.
static_assert(sizeof(clap_audio_ports_config) == 304);
static_assert(alignof(clap_audio_ports_config) == 8);
static_assert(offsetof(clap_audio_ports_config, id) == 0);
static_assert(offsetof(clap_audio_ports_config, name) == 4);
static_assert(offsetof(clap_audio_ports_config, input_port_count) == 260);
static_assert(offsetof(clap_audio_ports_config, output_port_count) == 264);
static_assert(offsetof(clap_audio_ports_config, has_main_input) == 268);
static_assert(offsetof(clap_audio_ports_config, main_input_channel_count) == 272);
static_assert(offsetof(clap_audio_ports_config, main_input_port_type) == 280);
static_assert(offsetof(clap_audio_ports_config, has_main_output) == 288);
static_assert(offsetof(clap_audio_ports_config, main_output_channel_count) == 292);
static_assert(offsetof(clap_audio_ports_config, main_output_port_type) == 296);

static_assert(sizeof(clap_plugin_audio_ports_config) == 24);
static_assert(alignof(clap_plugin_audio_ports_config) == 8);
static_assert(offsetof(clap_plugin_audio_ports_config, count) == 0);
static_assert(offsetof(clap_plugin_audio_ports_config, get) == 8);
static_assert(offsetof(clap_plugin_audio_ports_config, select) == 16);

static_assert(sizeof(clap_plugin_audio_ports_config_info) == 16);
static_assert(alignof(clap_plugin_audio_ports_config_info) == 8);
static_assert(offsetof(clap_plugin_audio_ports_config_info, current_config) == 0);
static_assert(offsetof(clap_plugin_audio_ports_config_info, get) == 8);

static_assert(sizeof(clap_host_audio_ports_config) == 8);
static_assert(alignof(clap_host_audio_ports_config) == 8);
static_assert(offsetof(clap_host_audio_ports_config, rescan) == 0);

// Three 32-bit fields and the 256-byte name: 12 + 256 = 268. There is no pointer in the record, so
// the alignment is 4 and nothing is padded at the end, unlike clap_audio_port_info.
static_assert(sizeof(clap_note_port_info) == 268);
static_assert(alignof(clap_note_port_info) == 4);
static_assert(offsetof(clap_note_port_info, id) == 0);
static_assert(offsetof(clap_note_port_info, supported_dialects) == 4);
static_assert(offsetof(clap_note_port_info, preferred_dialect) == 8);
static_assert(offsetof(clap_note_port_info, name) == 12);

static_assert(sizeof(clap_plugin_note_ports) == 16);
static_assert(alignof(clap_plugin_note_ports) == 8);
static_assert(offsetof(clap_plugin_note_ports, count) == 0);
static_assert(offsetof(clap_plugin_note_ports, get) == 8);

static_assert(sizeof(clap_host_note_ports) == 16);
static_assert(alignof(clap_host_note_ports) == 8);
// Here supported_dialects is a callback slot of 8 bytes; in clap_note_port_info above, the same
// name is a 32-bit field.
static_assert(offsetof(clap_host_note_ports, supported_dialects) == 0);
static_assert(offsetof(clap_host_note_ports, rescan) == 8);

// One pointer for the api name and one 8-byte slot for the handle. The four handle members are
// expected at the same offset, 8, because they are alternatives that share storage; as separate
// fields they would make the record larger than 16.
static_assert(sizeof(clap_window) == 16);
static_assert(alignof(clap_window) == 8);
static_assert(offsetof(clap_window, api) == 0);
static_assert(offsetof(clap_window, x11) == 8);
static_assert(offsetof(clap_window, win32) == 8);
static_assert(offsetof(clap_window, cocoa) == 8);
static_assert(offsetof(clap_window, ptr) == 8);
// sizeof accepts the member name without an object. The full 8 bytes are required so that the X11
// handle covers the same bytes as ptr.
static_assert(sizeof(clap_window::x11) == 8);

// The three one-byte flags take 0 to 3, one byte of padding follows, and the two 32-bit ratio
// fields fill 4 to 12. Flags stored as int instead of bool would move every field after the first.
static_assert(sizeof(clap_gui_resize_hints) == 12);
static_assert(alignof(clap_gui_resize_hints) == 4);
static_assert(offsetof(clap_gui_resize_hints, can_resize_horizontally) == 0);
static_assert(offsetof(clap_gui_resize_hints, can_resize_vertically) == 1);
static_assert(offsetof(clap_gui_resize_hints, preserve_aspect_ratio) == 2);
static_assert(offsetof(clap_gui_resize_hints, aspect_ratio_width) == 4);
static_assert(offsetof(clap_gui_resize_hints, aspect_ratio_height) == 8);

// The longest callback table in this list: fifteen pointers, 15 * 8 = 120. Several entries are
// alike in form, such as show and hide, so an exchange of two of them would show up in the offsets
// and not in the size.
static_assert(sizeof(clap_plugin_gui) == 120);
static_assert(alignof(clap_plugin_gui) == 8);
static_assert(offsetof(clap_plugin_gui, is_api_supported) == 0);
static_assert(offsetof(clap_plugin_gui, get_preferred_api) == 8);
static_assert(offsetof(clap_plugin_gui, create) == 16);
static_assert(offsetof(clap_plugin_gui, destroy) == 24);
static_assert(offsetof(clap_plugin_gui, set_scale) == 32);
static_assert(offsetof(clap_plugin_gui, get_size) == 40);
static_assert(offsetof(clap_plugin_gui, can_resize) == 48);
static_assert(offsetof(clap_plugin_gui, get_resize_hints) == 56);
static_assert(offsetof(clap_plugin_gui, adjust_size) == 64);
static_assert(offsetof(clap_plugin_gui, set_size) == 72);
static_assert(offsetof(clap_plugin_gui, set_parent) == 80);
static_assert(offsetof(clap_plugin_gui, set_transient) == 88);
static_assert(offsetof(clap_plugin_gui, suggest_title) == 96);
static_assert(offsetof(clap_plugin_gui, show) == 104);
static_assert(offsetof(clap_plugin_gui, hide) == 112);

static_assert(sizeof(clap_host_gui) == 40);
static_assert(alignof(clap_host_gui) == 8);
static_assert(offsetof(clap_host_gui, resize_hints_changed) == 0);
static_assert(offsetof(clap_host_gui, request_resize) == 8);
static_assert(offsetof(clap_host_gui, request_show) == 16);
static_assert(offsetof(clap_host_gui, request_hide) == 24);
static_assert(offsetof(clap_host_gui, closed) == 32);

static_assert(sizeof(clap_host_log) == 8);
static_assert(alignof(clap_host_log) == 8);
static_assert(offsetof(clap_host_log, log) == 0);

static_assert(sizeof(clap_host_thread_check) == 16);
static_assert(alignof(clap_host_thread_check) == 8);
static_assert(offsetof(clap_host_thread_check, is_main_thread) == 0);
static_assert(offsetof(clap_host_thread_check, is_audio_thread) == 8);

// Nothing is padded here: 8 bytes of flags, the 256-byte name up to 264, 4 bytes of colour up to
// 268, the 32-bit channel count up to 272 and the pointer up to 280. Flags cut down to 32 bits
// would move name from 8 to 4.
static_assert(sizeof(clap_track_info) == 280);
static_assert(alignof(clap_track_info) == 8);
static_assert(offsetof(clap_track_info, flags) == 0);
static_assert(offsetof(clap_track_info, name) == 8);
static_assert(offsetof(clap_track_info, color) == 264);
static_assert(offsetof(clap_track_info, audio_channel_count) == 268);
static_assert(offsetof(clap_track_info, audio_port_type) == 272);

static_assert(sizeof(clap_plugin_track_info) == 8);
static_assert(alignof(clap_plugin_track_info) == 8);
static_assert(offsetof(clap_plugin_track_info, changed) == 0);

static_assert(sizeof(clap_host_track_info) == 8);
static_assert(alignof(clap_host_track_info) == 8);
static_assert(offsetof(clap_host_track_info, get) == 0);

static_assert(sizeof(clap_plugin_timer_support) == 8);
static_assert(alignof(clap_plugin_timer_support) == 8);
static_assert(offsetof(clap_plugin_timer_support, on_timer) == 0);

// Register comes before unregister, as in the posix-fd table below, where modify_fd sits between
// the two.
static_assert(sizeof(clap_host_timer_support) == 16);
static_assert(alignof(clap_host_timer_support) == 8);
static_assert(offsetof(clap_host_timer_support, register_timer) == 0);
static_assert(offsetof(clap_host_timer_support, unregister_timer) == 8);

static_assert(sizeof(clap_plugin_posix_fd_support) == 8);
static_assert(alignof(clap_plugin_posix_fd_support) == 8);
static_assert(offsetof(clap_plugin_posix_fd_support, on_fd) == 0);

static_assert(sizeof(clap_host_posix_fd_support) == 24);
static_assert(alignof(clap_host_posix_fd_support) == 8);
static_assert(offsetof(clap_host_posix_fd_support, register_fd) == 0);
static_assert(offsetof(clap_host_posix_fd_support, modify_fd) == 8);
static_assert(offsetof(clap_host_posix_fd_support, unregister_fd) == 16);

// Field types whose size alone would not catch a signedness or width slip.
static_assert(std::is_same_v<clap_id, uint32_t>);
// These are fixed-point numbers scaled by 2147483648 (2 to the 31st), so a position of one whole
// beat or second is already one more than the largest int32_t. They are signed, which lets a
// position before zero be expressed.
static_assert(std::is_same_v<clap_beattime, int64_t> && std::is_same_v<clap_sectime, int64_t>);
static_assert(std::is_same_v<clap_process_status, int32_t>);
static_assert(std::is_same_v<clap_log_severity, int32_t>);
static_assert(std::is_same_v<clap_plugin_render_mode, int32_t>);
// The flag values checked further down reach 65536, which would not fit in 16 bits.
static_assert(std::is_same_v<clap_param_info_flags, uint32_t>);
static_assert(std::is_same_v<clap_posix_fd_flags, uint32_t>);
// Signed on purpose: in CLAP a key of -1 is a wildcard. With uint16_t the offsets above would
// still hold, but the same bits would read as 65535.
static_assert(std::is_same_v<decltype(clap_event_note::key), int16_t>);
// The same holds for note_id, where -1 means that no particular note is named; as an unsigned type
// it would read as 4294967295.
static_assert(std::is_same_v<decltype(clap_event_note::note_id), int32_t>);
static_assert(std::is_same_v<decltype(clap_event_transport::tsig_denom), uint16_t>);
static_assert(std::is_same_v<decltype(clap_event_transport::bar_number), int32_t>);
// decltype of an array member includes its length, so this line checks both the element type and
// the count of three. The size of 24 would not notice a fourth byte, since there are three bytes
// of padding behind data.
static_assert(std::is_same_v<decltype(clap_event_midi::data), uint8_t[3]>);
static_assert(std::is_same_v<decltype(clap_event_midi2::data), uint32_t[4]>);
static_assert(std::is_same_v<decltype(clap_audio_buffer::constant_mask), uint64_t>);
static_assert(std::is_same_v<decltype(clap_process::steady_time), int64_t>);
// 64 bits wide, unlike the 32-bit clap_param_info_flags. A 32-bit type would leave name at 8 only
// if padding or another field filled the gap, and the upper half would then hold no defined flags.
static_assert(std::is_same_v<decltype(clap_track_info::flags), uint64_t>);
static_assert(std::is_same_v<decltype(clap_track_info::audio_channel_count), int32_t>);
// This compares the type and not just the width: unsigned long long is a distinct type and fails
// here even where it is also 8 bytes.
static_assert(std::is_same_v<decltype(clap_window::x11), unsigned long>);
// Ties the array to the macro, so the offsets above (272 and 1296) and the values of
// CLAP_NAME_SIZE and CLAP_PATH_SIZE in the table below have to agree with each other.
static_assert(std::is_same_v<decltype(clap_param_info::name), char[CLAP_NAME_SIZE]>);
static_assert(std::is_same_v<decltype(clap_param_info::module), char[CLAP_PATH_SIZE]>);

// One row of the constant table: the macro's spelling for the failure message, its value from the
// header and the expected figure.
struct NumericCase
{
  const char* name;
  // long long holds the whole range of the table. CLAP_INVALID_ID stays 4294967295 instead of
  // turning into -1, and the time factors of 2147483648 do not overflow as they would in a 32-bit
  // int.
  long long actual;
  long long expected;
};

// Compares each row's header value with its literal. Flag sets are single bits that can be
// combined (1, 2, 4, 8 and so on), while event types, log severities and process statuses count up
// from 0.
TEST(ClapAbi, NumericConstantsMatchPublishedValues)
{
  // A row names its macro twice, once as text and once as a value, and the two must match or a
  // failure will point at the wrong constant. A constant without a row here is not checked by this
  // test.
  const NumericCase cases[] = {
      {"CLAP_AUDIO_PORT_IS_MAIN", CLAP_AUDIO_PORT_IS_MAIN, 1},
      {"CLAP_AUDIO_PORT_SUPPORTS_64BITS", CLAP_AUDIO_PORT_SUPPORTS_64BITS, 2},
      {"CLAP_AUDIO_PORT_PREFERS_64BITS", CLAP_AUDIO_PORT_PREFERS_64BITS, 4},
      {"CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE", CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE, 8},
      {"CLAP_CORE_EVENT_SPACE_ID", CLAP_CORE_EVENT_SPACE_ID, 0},
      {"CLAP_EVENT_IS_LIVE", CLAP_EVENT_IS_LIVE, 1},
      {"CLAP_EVENT_DONT_RECORD", CLAP_EVENT_DONT_RECORD, 2},
      {"CLAP_EVENT_NOTE_ON", CLAP_EVENT_NOTE_ON, 0},
      {"CLAP_EVENT_NOTE_OFF", CLAP_EVENT_NOTE_OFF, 1},
      {"CLAP_EVENT_NOTE_CHOKE", CLAP_EVENT_NOTE_CHOKE, 2},
      {"CLAP_EVENT_NOTE_END", CLAP_EVENT_NOTE_END, 3},
      {"CLAP_EVENT_NOTE_EXPRESSION", CLAP_EVENT_NOTE_EXPRESSION, 4},
      {"CLAP_EVENT_PARAM_VALUE", CLAP_EVENT_PARAM_VALUE, 5},
      {"CLAP_EVENT_PARAM_MOD", CLAP_EVENT_PARAM_MOD, 6},
      {"CLAP_EVENT_PARAM_GESTURE_BEGIN", CLAP_EVENT_PARAM_GESTURE_BEGIN, 7},
      {"CLAP_EVENT_PARAM_GESTURE_END", CLAP_EVENT_PARAM_GESTURE_END, 8},
      {"CLAP_EVENT_TRANSPORT", CLAP_EVENT_TRANSPORT, 9},
      {"CLAP_EVENT_MIDI", CLAP_EVENT_MIDI, 10},
      {"CLAP_EVENT_MIDI_SYSEX", CLAP_EVENT_MIDI_SYSEX, 11},
      {"CLAP_EVENT_MIDI2", CLAP_EVENT_MIDI2, 12},
      {"CLAP_LOG_DEBUG", CLAP_LOG_DEBUG, 0},
      {"CLAP_LOG_INFO", CLAP_LOG_INFO, 1},
      {"CLAP_LOG_WARNING", CLAP_LOG_WARNING, 2},
      {"CLAP_LOG_ERROR", CLAP_LOG_ERROR, 3},
      {"CLAP_LOG_FATAL", CLAP_LOG_FATAL, 4},
      {"CLAP_LOG_HOST_MISBEHAVING", CLAP_LOG_HOST_MISBEHAVING, 5},
      {"CLAP_LOG_PLUGIN_MISBEHAVING", CLAP_LOG_PLUGIN_MISBEHAVING, 6},
      {"CLAP_NOTE_DIALECT_CLAP", CLAP_NOTE_DIALECT_CLAP, 1},
      {"CLAP_NOTE_DIALECT_MIDI", CLAP_NOTE_DIALECT_MIDI, 2},
      {"CLAP_NOTE_DIALECT_MIDI_MPE", CLAP_NOTE_DIALECT_MIDI_MPE, 4},
      {"CLAP_NOTE_DIALECT_MIDI2", CLAP_NOTE_DIALECT_MIDI2, 8},
      {"CLAP_PARAM_IS_STEPPED", CLAP_PARAM_IS_STEPPED, 1},
      {"CLAP_PARAM_IS_PERIODIC", CLAP_PARAM_IS_PERIODIC, 2},
      {"CLAP_PARAM_IS_HIDDEN", CLAP_PARAM_IS_HIDDEN, 4},
      {"CLAP_PARAM_IS_READONLY", CLAP_PARAM_IS_READONLY, 8},
      {"CLAP_PARAM_IS_BYPASS", CLAP_PARAM_IS_BYPASS, 16},
      {"CLAP_PARAM_IS_AUTOMATABLE", CLAP_PARAM_IS_AUTOMATABLE, 32},
      {"CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID", CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID, 64},
      {"CLAP_PARAM_IS_AUTOMATABLE_PER_KEY", CLAP_PARAM_IS_AUTOMATABLE_PER_KEY, 128},
      {"CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL", CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL, 256},
      {"CLAP_PARAM_IS_AUTOMATABLE_PER_PORT", CLAP_PARAM_IS_AUTOMATABLE_PER_PORT, 512},
      {"CLAP_PARAM_IS_MODULATABLE", CLAP_PARAM_IS_MODULATABLE, 1024},
      {"CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID", CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID, 2048},
      {"CLAP_PARAM_IS_MODULATABLE_PER_KEY", CLAP_PARAM_IS_MODULATABLE_PER_KEY, 4096},
      {"CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL", CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL, 8192},
      {"CLAP_PARAM_IS_MODULATABLE_PER_PORT", CLAP_PARAM_IS_MODULATABLE_PER_PORT, 16384},
      {"CLAP_PARAM_REQUIRES_PROCESS", CLAP_PARAM_REQUIRES_PROCESS, 32768},
      {"CLAP_PARAM_IS_ENUM", CLAP_PARAM_IS_ENUM, 65536},
      {"CLAP_PARAM_RESCAN_VALUES", CLAP_PARAM_RESCAN_VALUES, 1},
      {"CLAP_PARAM_RESCAN_TEXT", CLAP_PARAM_RESCAN_TEXT, 2},
      {"CLAP_PARAM_RESCAN_INFO", CLAP_PARAM_RESCAN_INFO, 4},
      {"CLAP_PARAM_RESCAN_ALL", CLAP_PARAM_RESCAN_ALL, 8},
      {"CLAP_POSIX_FD_READ", CLAP_POSIX_FD_READ, 1},
      {"CLAP_POSIX_FD_WRITE", CLAP_POSIX_FD_WRITE, 2},
      {"CLAP_POSIX_FD_ERROR", CLAP_POSIX_FD_ERROR, 4},
      {"CLAP_PROCESS_ERROR", CLAP_PROCESS_ERROR, 0},
      {"CLAP_PROCESS_CONTINUE", CLAP_PROCESS_CONTINUE, 1},
      {"CLAP_PROCESS_CONTINUE_IF_NOT_QUIET", CLAP_PROCESS_CONTINUE_IF_NOT_QUIET, 2},
      {"CLAP_PROCESS_TAIL", CLAP_PROCESS_TAIL, 3},
      {"CLAP_PROCESS_SLEEP", CLAP_PROCESS_SLEEP, 4},
      {"CLAP_RENDER_REALTIME", CLAP_RENDER_REALTIME, 0},
      {"CLAP_RENDER_OFFLINE", CLAP_RENDER_OFFLINE, 1},
      {"CLAP_TRACK_INFO_HAS_TRACK_NAME", CLAP_TRACK_INFO_HAS_TRACK_NAME, 1},
      {"CLAP_TRACK_INFO_HAS_TRACK_COLOR", CLAP_TRACK_INFO_HAS_TRACK_COLOR, 2},
      {"CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL", CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL, 4},
      {"CLAP_TRACK_INFO_IS_FOR_RETURN_TRACK", CLAP_TRACK_INFO_IS_FOR_RETURN_TRACK, 8},
      {"CLAP_TRACK_INFO_IS_FOR_BUS", CLAP_TRACK_INFO_IS_FOR_BUS, 16},
      {"CLAP_TRACK_INFO_IS_FOR_MASTER", CLAP_TRACK_INFO_IS_FOR_MASTER, 32},
      {"CLAP_TRANSPORT_HAS_TEMPO", CLAP_TRANSPORT_HAS_TEMPO, 1},
      {"CLAP_TRANSPORT_HAS_BEATS_TIMELINE", CLAP_TRANSPORT_HAS_BEATS_TIMELINE, 2},
      {"CLAP_TRANSPORT_HAS_SECONDS_TIMELINE", CLAP_TRANSPORT_HAS_SECONDS_TIMELINE, 4},
      {"CLAP_TRANSPORT_HAS_TIME_SIGNATURE", CLAP_TRANSPORT_HAS_TIME_SIGNATURE, 8},
      {"CLAP_TRANSPORT_IS_PLAYING", CLAP_TRANSPORT_IS_PLAYING, 16},
      {"CLAP_TRANSPORT_IS_RECORDING", CLAP_TRANSPORT_IS_RECORDING, 32},
      {"CLAP_TRANSPORT_IS_LOOP_ACTIVE", CLAP_TRANSPORT_IS_LOOP_ACTIVE, 64},
      {"CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL", CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL, 128},
      {"CLAP_VERSION_MAJOR", CLAP_VERSION_MAJOR, 1},
      {"CLAP_VERSION_MINOR", CLAP_VERSION_MINOR, 2},
      {"CLAP_VERSION_REVISION", CLAP_VERSION_REVISION, 10},
      {"CLAP_NAME_SIZE", CLAP_NAME_SIZE, 256},
      {"CLAP_PATH_SIZE", CLAP_PATH_SIZE, 1024},
      {"CLAP_INVALID_ID", CLAP_INVALID_ID, 4294967295LL},
      {"CLAP_BEATTIME_FACTOR", CLAP_BEATTIME_FACTOR, 2147483648LL},
      {"CLAP_SECTIME_FACTOR", CLAP_SECTIME_FACTOR, 2147483648LL},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row. The name is
  // streamed because the source position is the same for the whole table.
  for (const auto& c : cases)
    EXPECT_EQ(c.actual, c.expected) << c.name;
}

// The text counterpart of NumericCase. The pointers refer to string literals or macros that
// outlive the test, so nothing has to be freed.
struct StringCase
{
  const char* name;
  const char* actual;
  const char* expected;
};

// Plug-in and host find factories and extensions by comparing these ids as text. A misspelt id
// still compiles, and the lookup on the other side then finds no match, which looks as if the
// extension were not supported.
TEST(ClapAbi, StringIdsMatchPublishedText)
{
  // Suffixes such as /1 and /draft-0 are part of the id. Track info has two spellings,
  // clap.track-info/1 and clap.track-info.draft/1, and each has its own row, since a match on one
  // says nothing about the other.
  const StringCase cases[] = {
      {"CLAP_PLUGIN_FACTORY_ID", CLAP_PLUGIN_FACTORY_ID, "clap.plugin-factory"},
      {"CLAP_EXT_PARAMS", CLAP_EXT_PARAMS, "clap.params"},
      {"CLAP_EXT_STATE", CLAP_EXT_STATE, "clap.state"},
      {"CLAP_EXT_LATENCY", CLAP_EXT_LATENCY, "clap.latency"},
      {"CLAP_EXT_TAIL", CLAP_EXT_TAIL, "clap.tail"},
      {"CLAP_EXT_RENDER", CLAP_EXT_RENDER, "clap.render"},
      {"CLAP_EXT_AUDIO_PORTS", CLAP_EXT_AUDIO_PORTS, "clap.audio-ports"},
      {"CLAP_PORT_MONO", CLAP_PORT_MONO, "mono"},
      {"CLAP_PORT_STEREO", CLAP_PORT_STEREO, "stereo"},
      {"CLAP_EXT_AUDIO_PORTS_CONFIG", CLAP_EXT_AUDIO_PORTS_CONFIG, "clap.audio-ports-config"},
      {"CLAP_EXT_AUDIO_PORTS_CONFIG_INFO", CLAP_EXT_AUDIO_PORTS_CONFIG_INFO,
       "clap.audio-ports-config-info/1"},
      {"CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT", CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT,
       "clap.audio-ports-config-info/draft-0"},
      {"CLAP_EXT_NOTE_PORTS", CLAP_EXT_NOTE_PORTS, "clap.note-ports"},
      {"CLAP_EXT_GUI", CLAP_EXT_GUI, "clap.gui"},
      {"CLAP_EXT_LOG", CLAP_EXT_LOG, "clap.log"},
      {"CLAP_EXT_THREAD_CHECK", CLAP_EXT_THREAD_CHECK, "clap.thread-check"},
      {"CLAP_EXT_TRACK_INFO", CLAP_EXT_TRACK_INFO, "clap.track-info/1"},
      {"CLAP_EXT_TRACK_INFO_COMPAT", CLAP_EXT_TRACK_INFO_COMPAT, "clap.track-info.draft/1"},
      {"CLAP_EXT_TIMER_SUPPORT", CLAP_EXT_TIMER_SUPPORT, "clap.timer-support"},
      {"CLAP_EXT_POSIX_FD_SUPPORT", CLAP_EXT_POSIX_FD_SUPPORT, "clap.posix-fd-support"},
      {"CLAP_WINDOW_API_X11", CLAP_WINDOW_API_X11, "x11"},
      {"CLAP_WINDOW_API_WIN32", CLAP_WINDOW_API_WIN32, "win32"},
  };
  // EXPECT_STREQ compares characters. EXPECT_EQ on two const char pointers would compare
  // addresses, and equal literals need not share one.
  for (const auto& c : cases)
    EXPECT_STREQ(c.actual, c.expected) << c.name;
}

// Pins the version that the header announces and tries the compatibility check on both sides of
// its boundary.
TEST(ClapAbi, VersionInitializerAndCompatibility)
{
  // constexpr makes the compiler evaluate the initializer, so the build stops if CLAP_VERSION_INIT
  // is not usable as a constant.
  constexpr clap_version v = CLAP_VERSION_INIT;
  // The u suffix keeps both sides unsigned and avoids a sign-comparison warning inside EXPECT_EQ.
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 2u);
  EXPECT_EQ(v.revision, 10u);
  EXPECT_TRUE(clap_version_is_compatible(v));
  // An older revision than our own 1.2.10 must still be accepted, so the check may not demand an
  // equal version.
  EXPECT_TRUE(clap_version_is_compatible(clap_version{1, 2, 7}));
  // Major version 0 must be refused, even with a high minor number such as 19.
  EXPECT_FALSE(clap_version_is_compatible(clap_version{0, 19, 0}));
}

// Complements the offset checks on clap_window: those show that the handles start at the same
// byte, and this shows that a value stored through one member comes back unchanged through
// another.
TEST(ClapAbi, WindowHandlesShareOneSlot)
{
  // The empty braces clear the record first, so the handle slot does not start with leftover stack
  // bytes.
  clap_window w{};
  w.api = CLAP_WINDOW_API_X11;
  // The handle has to be nonzero. If x11 and ptr had separate slots, ptr would still be null from
  // the initialization above, and a zero handle would hide the difference.
  w.x11 = 0x3a00007UL;
  // ptr is turned into an integer of pointer width, so the comparison covers the full slot and a
  // truncated handle would not match.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(w.ptr), 0x3a00007UL);
}

} // namespace
