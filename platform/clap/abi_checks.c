/* Compiled as C so the declarations are proven usable from C, and so a wrong record layout fails the
   build of the library itself, not only of its tests. Figures: x86-64 Linux, CLAP 1.2. */
#include "platform/clap/clap.h"

#if defined(__x86_64__) && defined(__linux__)
/* Three 32-bit numbers. Size and alignment are both pinned, since a record that embeds this one
   gets its padding from both. */
_Static_assert(sizeof(struct clap_version) == 12 && _Alignof(struct clap_version) == 4,
               "clap_version layout");
/* The 12-byte version is padded to 16 so that the three function pointers start on an 8-byte
   boundary: 16 + 3 * 8 = 40. */
_Static_assert(sizeof(struct clap_plugin_entry) == 40 && _Alignof(struct clap_plugin_entry) == 8,
               "clap_plugin_entry layout");
_Static_assert(sizeof(struct clap_plugin_factory) == 24 && _Alignof(struct clap_plugin_factory) == 8,
               "clap_plugin_factory layout");
/* The padded version and nine pointers: 16 + 72 = 88. PlugDescriptor.cpp fills this record by
   position, so its member order matters as much as its size. */
_Static_assert(sizeof(struct clap_plugin_descriptor) == 88 && _Alignof(struct clap_plugin_descriptor) == 8,
               "clap_plugin_descriptor layout");
/* Twelve pointers with no version in front: 12 * 8 = 96. */
_Static_assert(sizeof(struct clap_plugin) == 96 && _Alignof(struct clap_plugin) == 8, "clap_plugin layout");
_Static_assert(sizeof(struct clap_host) == 88 && _Alignof(struct clap_host) == 8, "clap_host layout");
/* Each event record below begins with this header: 4 + 4 + 2 + 2 + 4 = 16. */
_Static_assert(sizeof(struct clap_event_header) == 16 && _Alignof(struct clap_event_header) == 4,
               "clap_event_header layout");
/* The note address ends at byte 26, but the double velocity needs an 8-byte boundary, so it starts
   at 32 and ends at 40. */
_Static_assert(sizeof(struct clap_event_note) == 40 && _Alignof(struct clap_event_note) == 8,
               "clap_event_note layout");
/* The additional 32-bit expression id fits into what is padding in the note event: the address
   ends at 30 and the double still starts at 32. */
_Static_assert(sizeof(struct clap_event_note_expression) == 40 &&
                   _Alignof(struct clap_event_note_expression) == 8,
               "clap_event_note_expression layout");
/* The cookie pointer starts at 24 after a 4-byte gap, the note address ends at 42 and the value
   sits at 48, which gives 56. */
_Static_assert(sizeof(struct clap_event_param_value) == 56 && _Alignof(struct clap_event_param_value) == 8,
               "clap_event_param_value layout");
_Static_assert(sizeof(struct clap_event_param_mod) == 56 && _Alignof(struct clap_event_param_mod) == 8,
               "clap_event_param_mod layout");
/* Without a pointer or double the alignment stays 4, so 16 + 4 = 20 is not rounded up to 24. */
_Static_assert(sizeof(struct clap_event_param_gesture) == 20 &&
                   _Alignof(struct clap_event_param_gesture) == 4,
               "clap_event_param_gesture layout");
/* The flags are padded to byte 24, nine 8-byte members reach 96, and the bar number with the two
   signature halves fills the last 8. */
_Static_assert(sizeof(struct clap_event_transport) == 104 && _Alignof(struct clap_event_transport) == 8,
               "clap_event_transport layout");
/* The port index and three data bytes end at 21, rounded up to 24 by the header's alignment of 4. */
_Static_assert(sizeof(struct clap_event_midi) == 24 && _Alignof(struct clap_event_midi) == 4,
               "clap_event_midi layout");
/* The message stays outside the record: its pointer sits at 24, its 32-bit length ends at 36, and
   tail padding makes 40. */
_Static_assert(sizeof(struct clap_event_midi_sysex) == 40 && _Alignof(struct clap_event_midi_sysex) == 8,
               "clap_event_midi_sysex layout");
/* Four 32-bit words start at 20, after a 2-byte gap behind the port index, and end at 36. */
_Static_assert(sizeof(struct clap_event_midi2) == 36 && _Alignof(struct clap_event_midi2) == 4,
               "clap_event_midi2 layout");
_Static_assert(sizeof(struct clap_input_events) == 24 && _Alignof(struct clap_input_events) == 8,
               "clap_input_events layout");
_Static_assert(sizeof(struct clap_output_events) == 16 && _Alignof(struct clap_output_events) == 8,
               "clap_output_events layout");
/* Ports are passed as an array, so this size is also the step from one port to the next. */
_Static_assert(sizeof(struct clap_audio_buffer) == 32 && _Alignof(struct clap_audio_buffer) == 8,
               "clap_audio_buffer layout");
/* The frame count is padded to 8 bytes and the two port counts share 8: 8 + 8 + 3 * 8 + 8 + 2 * 8
   = 64. */
_Static_assert(sizeof(struct clap_process) == 64 && _Alignof(struct clap_process) == 8,
               "clap_process layout");
_Static_assert(sizeof(struct clap_istream) == 16 && _Alignof(struct clap_istream) == 8,
               "clap_istream layout");
_Static_assert(sizeof(struct clap_ostream) == 16 && _Alignof(struct clap_ostream) == 8,
               "clap_ostream layout");
/* The texts are held inline, a 256-byte name and a 1024-byte module path: 16 + 256 + 1024 + 3 * 8
   = 1320. */
_Static_assert(sizeof(struct clap_param_info) == 1320 && _Alignof(struct clap_param_info) == 8,
               "clap_param_info layout");
/* An extension table holds only function pointers, so its size is 8 times their number; 48 means
   six. */
_Static_assert(sizeof(struct clap_plugin_params) == 48 && _Alignof(struct clap_plugin_params) == 8,
               "clap_plugin_params layout");
_Static_assert(sizeof(struct clap_host_params) == 24 && _Alignof(struct clap_host_params) == 8,
               "clap_host_params layout");
_Static_assert(sizeof(struct clap_plugin_state) == 16 && _Alignof(struct clap_plugin_state) == 8,
               "clap_plugin_state layout");
_Static_assert(sizeof(struct clap_host_state) == 8 && _Alignof(struct clap_host_state) == 8,
               "clap_host_state layout");
_Static_assert(sizeof(struct clap_plugin_latency) == 8 && _Alignof(struct clap_plugin_latency) == 8,
               "clap_plugin_latency layout");
_Static_assert(sizeof(struct clap_host_latency) == 8 && _Alignof(struct clap_host_latency) == 8,
               "clap_host_latency layout");
_Static_assert(sizeof(struct clap_plugin_tail) == 8 && _Alignof(struct clap_plugin_tail) == 8,
               "clap_plugin_tail layout");
_Static_assert(sizeof(struct clap_host_tail) == 8 && _Alignof(struct clap_host_tail) == 8,
               "clap_host_tail layout");
_Static_assert(sizeof(struct clap_plugin_render) == 16 && _Alignof(struct clap_plugin_render) == 8,
               "clap_plugin_render layout");
/* The channel count ends at 268, the type pointer moves up to 272, and the 32-bit pair id ending
   at 284 is padded to 288. */
_Static_assert(sizeof(struct clap_audio_port_info) == 288 && _Alignof(struct clap_audio_port_info) == 8,
               "clap_audio_port_info layout");
_Static_assert(sizeof(struct clap_plugin_audio_ports) == 16 && _Alignof(struct clap_plugin_audio_ports) == 8,
               "clap_plugin_audio_ports layout");
_Static_assert(sizeof(struct clap_host_audio_ports) == 16 && _Alignof(struct clap_host_audio_ports) == 8,
               "clap_host_audio_ports layout");
/* The port counts end at 268. The main input's flag, channel count and type pointer then run to
   288, and the main output's to 304. */
_Static_assert(sizeof(struct clap_audio_ports_config) == 304 && _Alignof(struct clap_audio_ports_config) == 8,
               "clap_audio_ports_config layout");
_Static_assert(sizeof(struct clap_plugin_audio_ports_config) == 24 &&
                   _Alignof(struct clap_plugin_audio_ports_config) == 8,
               "clap_plugin_audio_ports_config layout");
_Static_assert(sizeof(struct clap_plugin_audio_ports_config_info) == 16 &&
                   _Alignof(struct clap_plugin_audio_ports_config_info) == 8,
               "clap_plugin_audio_ports_config_info layout");
_Static_assert(sizeof(struct clap_host_audio_ports_config) == 8 &&
                   _Alignof(struct clap_host_audio_ports_config) == 8,
               "clap_host_audio_ports_config layout");
/* Three 32-bit members and a 256-byte name make 268; with no pointer inside, the alignment is 4. */
_Static_assert(sizeof(struct clap_note_port_info) == 268 && _Alignof(struct clap_note_port_info) == 4,
               "clap_note_port_info layout");
_Static_assert(sizeof(struct clap_plugin_note_ports) == 16 && _Alignof(struct clap_plugin_note_ports) == 8,
               "clap_plugin_note_ports layout");
_Static_assert(sizeof(struct clap_host_note_ports) == 16 && _Alignof(struct clap_host_note_ports) == 8,
               "clap_host_note_ports layout");
_Static_assert(sizeof(struct clap_window) == 16 && _Alignof(struct clap_window) == 8, "clap_window layout");
/* Three one-byte flags and a padding byte, then two 32-bit ratio members: 4 + 8 = 12. */
_Static_assert(sizeof(struct clap_gui_resize_hints) == 12 && _Alignof(struct clap_gui_resize_hints) == 4,
               "clap_gui_resize_hints layout");
/* Fifteen functions; adding or dropping one would shift every later entry that the host calls. */
_Static_assert(sizeof(struct clap_plugin_gui) == 120 && _Alignof(struct clap_plugin_gui) == 8,
               "clap_plugin_gui layout");
_Static_assert(sizeof(struct clap_host_gui) == 40 && _Alignof(struct clap_host_gui) == 8,
               "clap_host_gui layout");
_Static_assert(sizeof(struct clap_host_log) == 8 && _Alignof(struct clap_host_log) == 8,
               "clap_host_log layout");
_Static_assert(sizeof(struct clap_host_thread_check) == 16 && _Alignof(struct clap_host_thread_check) == 8,
               "clap_host_thread_check layout");
/* Packs without a gap: 8 + 256 + 4 + 4 + 8 = 280. */
_Static_assert(sizeof(struct clap_track_info) == 280 && _Alignof(struct clap_track_info) == 8,
               "clap_track_info layout");
_Static_assert(sizeof(struct clap_plugin_track_info) == 8 && _Alignof(struct clap_plugin_track_info) == 8,
               "clap_plugin_track_info layout");
_Static_assert(sizeof(struct clap_host_track_info) == 8 && _Alignof(struct clap_host_track_info) == 8,
               "clap_host_track_info layout");
_Static_assert(sizeof(struct clap_plugin_timer_support) == 8 &&
                   _Alignof(struct clap_plugin_timer_support) == 8,
               "clap_plugin_timer_support layout");
_Static_assert(sizeof(struct clap_host_timer_support) == 16 && _Alignof(struct clap_host_timer_support) == 8,
               "clap_host_timer_support layout");
_Static_assert(sizeof(struct clap_plugin_posix_fd_support) == 8 &&
                   _Alignof(struct clap_plugin_posix_fd_support) == 8,
               "clap_plugin_posix_fd_support layout");
_Static_assert(sizeof(struct clap_host_posix_fd_support) == 24 &&
                   _Alignof(struct clap_host_posix_fd_support) == 8,
               "clap_host_posix_fd_support layout");
/* Beat and second positions are 64-bit fixed-point integers; a narrower type would move the
   transport members that follow them. */
_Static_assert(sizeof(clap_id) == 4 && sizeof(clap_beattime) == 8 && sizeof(clap_sectime) == 8, "scalar ids");
/* The status is returned and the severity passed by value through function pointers, so their
   widths belong to the call itself. */
_Static_assert(sizeof(clap_process_status) == 4 && sizeof(clap_log_severity) == 4, "status types");
#endif
