/*
 * Declares the CLAP types that this plug-in and its test host exchange, as plain C structures and
 * tables of function pointers. An entry point hands out a factory, and the factory describes and
 * creates plug-in instances. Host and plug-in reach each other's optional extensions by passing an
 * id string to get_extension and casting the returned pointer to the matching table. Audio and
 * events arrive in one clap_process_t per block. Apart from the entry's three functions, each
 * callback takes the plug-in, host, stream or list it serves as its first argument.
 */
#pragma once

// The parts of the CLAP 1.1.8 binary interface that ZYL-Krin and its test host use, declared from
// the published description of the ABI. Plain C structures with natural alignment: their layout is
// the contract with the host, so fields are never reordered and nothing is added.

#include <cstddef>
#include <cstdint>

extern "C" {

typedef uint32_t clap_id;
// Ids are 32-bit, and the all-ones value marks the absence of one, for example an audio port with
// no in-place partner in in_place_pair.
static const clap_id CLAP_INVALID_ID = UINT32_MAX;

enum
{
    // Byte capacities of the fixed char arrays in port and parameter info, so a longer text has to
    // be cut before it is copied in.
    CLAP_NAME_SIZE = 256,
    CLAP_PATH_SIZE = 1024
};

typedef struct clap_version
{
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
} clap_version_t;

static const clap_version_t CLAP_VERSION_1_1_8 = { 1, 1, 8 };

//==============================================================================
// Entry, factory and descriptor

typedef struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    // A list of feature strings ended by a null pointer, as the CLAP standard lays down.
    const char* const* features;
} clap_plugin_descriptor_t;

typedef struct clap_plugin_entry
{
    clap_version_t clap_version;
    bool (*init) (const char* plugin_path);
    void (*deinit) (void);
    // The caller passes a factory id such as CLAP_PLUGIN_FACTORY_ID and casts the returned pointer
    // to the table that id names.
    const void* (*get_factory) (const char* factory_id);
} clap_plugin_entry_t;

static const char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

struct clap_host;
struct clap_plugin;

typedef struct clap_plugin_factory
{
    uint32_t (*get_plugin_count) (const struct clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor) (const struct clap_plugin_factory* factory, uint32_t index);
    // plugin_id matches the id field of one of the descriptors that get_plugin_descriptor returns
    // for indices below get_plugin_count.
    const struct clap_plugin* (*create_plugin) (const struct clap_plugin_factory* factory,
                                                const struct clap_host* host,
                                                const char* plugin_id);
} clap_plugin_factory_t;

//==============================================================================
// Events

typedef struct clap_event_header
{
    // size counts the whole event including this header, so a reader can check it before casting
    // to the struct that type names; time is the event's sample offset inside the block.
    uint32_t size;
    uint32_t time;
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
} clap_event_header_t;

static const uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

enum
{
    // Event type numbers are fixed by the ABI, and only these four are declared here, so this code
    // has no struct for any other type read from a list.
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_MIDI = 10
};

typedef struct clap_event_param_value
{
    clap_event_header_t header;
    // param_id ends at 20, the 8-byte cookie is aligned up to 24, the four small fields end at 42,
    // and value is aligned up to 48, which gives the 56 bytes asserted below.
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
} clap_event_param_value_t;

typedef struct clap_event_param_gesture
{
    clap_event_header_t header;
    clap_id param_id;
} clap_event_param_gesture_t;

typedef struct clap_event_midi
{
    clap_event_header_t header;
    uint16_t port_index;
    // The header and port index take 18 bytes and the three MIDI bytes end at 21, so the header's
    // 4-byte alignment pads the struct to 24.
    uint8_t data[3];
} clap_event_midi_t;

typedef struct clap_input_events
{
    // ctx belongs to whoever made the list, and size and get receive the list itself so they can
    // reach it.
    void* ctx;
    uint32_t (*size) (const struct clap_input_events* list);
    const clap_event_header_t* (*get) (const struct clap_input_events* list, uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events
{
    void* ctx;
    bool (*try_push) (const struct clap_output_events* list, const clap_event_header_t* event);
} clap_output_events_t;

//==============================================================================
// Processing

typedef struct clap_audio_buffer
{
    // One pointer per channel, to 32-bit or 64-bit samples; channel_count gives how many, and each
    // set bit of constant_mask marks a channel whose samples all hold one value.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    uint64_t constant_mask;
} clap_audio_buffer_t;

typedef struct clap_process
{
    // frames_count is followed by 4 bytes of padding so the transport pointer starts at 16; the
    // two counts fill bytes 40 to 47, and the event lists end the struct at 64.
    int64_t steady_time;
    uint32_t frames_count;
    const void* transport;
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
} clap_process_t;

enum
{
    // The two results of process that are declared here: 0 reports an error, and 1 asks the host
    // to keep processing.
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1
};

//==============================================================================
// Plug-in and host

typedef struct clap_plugin
{
    const clap_plugin_descriptor_t* desc;
    // plugin_data carries the plug-in's own state, which each function reaches through the struct
    // it receives. The host calls init before activate and start_processing before process, and
    // undoes these in reverse order before destroy.
    void* plugin_data;
    bool (*init) (const struct clap_plugin* plugin);
    void (*destroy) (const struct clap_plugin* plugin);
    bool (*activate) (const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames, uint32_t max_frames);
    void (*deactivate) (const struct clap_plugin* plugin);
    bool (*start_processing) (const struct clap_plugin* plugin);
    void (*stop_processing) (const struct clap_plugin* plugin);
    void (*reset) (const struct clap_plugin* plugin);
    int32_t (*process) (const struct clap_plugin* plugin, const clap_process_t* process);
    const void* (*get_extension) (const struct clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const struct clap_plugin* plugin);
} clap_plugin_t;

typedef struct clap_host
{
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Looks up a host extension by an id string such as those declared below, and the result is
    // cast to the matching host table.
    const void* (*get_extension) (const struct clap_host* host, const char* extension_id);
    void (*request_restart) (const struct clap_host* host);
    void (*request_process) (const struct clap_host* host);
    void (*request_callback) (const struct clap_host* host);
} clap_host_t;

//==============================================================================
// Extension: audio ports

static const char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
static const char CLAP_PORT_STEREO[] = "stereo";
enum
{
    // A flag bit for the port's flags field; together with CLAP_PORT_STEREO as port_type, it
    // describes a main stereo port.
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0
};

typedef struct clap_audio_port_info
{
    clap_id id;
    // The 256-byte name ends at 260 and channel_count at 268, the pointer is aligned to 272, and
    // in_place_pair ends at 284, which is padded to the 288 asserted below.
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair;
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

//==============================================================================
// Extension: note ports

static const char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";
enum
{
    // Bit 1 stands for MIDI: a port lists each dialect it accepts as a bit in supported_dialects
    // and names one of them in preferred_dialect.
    CLAP_NOTE_DIALECT_MIDI = 1 << 1
};

typedef struct clap_note_port_info
{
    clap_id id;
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
} clap_note_port_info_t;

typedef struct clap_plugin_note_ports
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
} clap_plugin_note_ports_t;

//==============================================================================
// Extension: parameters

static const char CLAP_EXT_PARAMS[] = "clap.params";

enum
{
    // Bits for the flags of clap_param_info; a stepped parameter takes only whole values between
    // min_value and max_value.
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5
};

enum
{
    // Flag bits passed to the host's rescan: one for new values, one for new value texts.
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1
};

typedef struct clap_param_info
{
    clap_id id;
    uint32_t flags;
    void* cookie;
    // The 8-byte cookie ends at 16, the name at 272 and the 1024-byte module at 1296, where
    // min_value starts, as asserted below.
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params
{
    uint32_t (*count) (const clap_plugin_t* plugin);
    bool (*get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // Writes at most out_buffer_capacity bytes into out_buffer; both conversions return false when
    // they cannot convert.
    bool (*value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer, uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text, double* out_value);
    void (*flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
} clap_plugin_params_t;

typedef struct clap_host_params
{
    void (*rescan) (const clap_host_t* host, uint32_t flags);
    void (*clear) (const clap_host_t* host, clap_id param_id, uint32_t flags);
    void (*request_flush) (const clap_host_t* host);
} clap_host_params_t;

//==============================================================================
// Extension: state

static const char CLAP_EXT_STATE[] = "clap.state";

typedef struct clap_ostream
{
    void* ctx;
    // Returns the number of bytes written, or a negative number on error; read likewise returns
    // the bytes read, with 0 at the end of the stream.
    int64_t (*write) (const struct clap_ostream* stream, const void* buffer, uint64_t size);
} clap_ostream_t;

typedef struct clap_istream
{
    void* ctx;
    int64_t (*read) (const struct clap_istream* stream, void* buffer, uint64_t size);
} clap_istream_t;

typedef struct clap_plugin_state
{
    bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state
{
    void (*mark_dirty) (const clap_host_t* host);
} clap_host_state_t;

//==============================================================================
// Extension: latency

static const char CLAP_EXT_LATENCY[] = "clap.latency";

typedef struct clap_plugin_latency
{
    uint32_t (*get) (const clap_plugin_t* plugin);
} clap_plugin_latency_t;

//==============================================================================
// Extension: gui

static const char CLAP_EXT_GUI[] = "clap.gui";
static const char CLAP_WINDOW_API_X11[] = "x11";

typedef struct clap_window
{
    const char* api;
    // api, for example CLAP_WINDOW_API_X11, says which member holds the window: x11 is a window
    // number and the others are pointers, so the union is 8 bytes and the struct 16 on 64-bit
    // builds.
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
} clap_window_t;

typedef struct clap_gui_resize_hints
{
    // The three bools fill bytes 0 to 2, one byte of padding aligns the two ratios, and the struct
    // ends at 12.
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

typedef struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
    bool (*create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin_t* plugin);
    bool (*set_scale) (const clap_plugin_t* plugin, double scale);
    bool (*get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize) (const clap_plugin_t* plugin);
    bool (*get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    bool (*adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title) (const clap_plugin_t* plugin, const char* title);
    bool (*show) (const clap_plugin_t* plugin);
    bool (*hide) (const clap_plugin_t* plugin);
} clap_plugin_gui_t;

typedef struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host_t* host);
    bool (*request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show) (const clap_host_t* host);
    bool (*request_hide) (const clap_host_t* host);
    void (*closed) (const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

//==============================================================================
// Extension: timer support

static const char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

typedef struct clap_plugin_timer_support
{
    void (*on_timer) (const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;

typedef struct clap_host_timer_support
{
    bool (*register_timer) (const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

} // extern "C"

// The layouts the host relies on, checked where the compiler can see them.
static_assert (sizeof (clap_event_header_t) == 16, "event header layout");
// These numbers assume 8-byte pointers and doubles aligned to 8, so a build where either differs
// stops here rather than exchange misread structs with the host.
static_assert (sizeof (clap_event_param_value_t) == 56, "param value event layout");
static_assert (offsetof (clap_event_param_value_t, value) == 48, "param value event layout");
static_assert (sizeof (clap_event_midi_t) == 24, "midi event layout");
static_assert (sizeof (clap_audio_buffer_t) == 32, "audio buffer layout");
static_assert (sizeof (clap_process_t) == 64, "process layout");
static_assert (offsetof (clap_param_info_t, min_value) == 1296, "param info layout");
static_assert (sizeof (clap_audio_port_info_t) == 288, "audio port info layout");
static_assert (sizeof (clap_gui_resize_hints_t) == 12, "resize hints layout");
static_assert (sizeof (clap_window_t) == 16, "window layout");
