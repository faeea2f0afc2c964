#include "audiocapture/MonitorCapture.h"

#include <pulse/pulseaudio.h>

#include <chrono>

namespace kx520::capture {

// One connection's state, touched only on the capture thread.
struct MonitorCapture::Session {
    MonitorCapture* owner = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::string defaultSink;
    bool lost = false;

    void AskServer();
    void Record(const char* monitor);
    void DropStream();

    static void OnContextState(pa_context* context, void* self);
    static void OnServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void OnSinkInfo(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void OnEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index,
                        void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnRead(pa_stream* stream, size_t bytes, void* self);
};

void MonitorCapture::Session::AskServer() {
    if (pa_operation* operation =
            pa_context_get_server_info(context, &Session::OnServerInfo, this)) {
        pa_operation_unref(operation);
    }
}

void MonitorCapture::Session::DropStream() {
    if (stream == nullptr) {
        return;
    }
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
    owner->SetStatus([](Status& status) { status.source.clear(); });
}

void MonitorCapture::Session::Record(const char* monitor) {
    DropStream();
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kSampleRate, 1};
    stream = pa_stream_new(context, "music light", &spec, nullptr);
    if (stream == nullptr) {
        return;
    }
    pa_stream_set_state_callback(stream, &Session::OnStreamState, this);
    pa_stream_set_read_callback(stream, &Session::OnRead, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    // Two hops a wake-up: the frames are still one per 10 ms of sound, and
    // the program wakes half as often (its share of a core was 2.2 %, now 1.5 %).
    attributes.fragsize = 2 * kPieceSamples * sizeof(float);
    if (pa_stream_connect_record(stream, monitor, &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
        DropStream();
        return;
    }
    const std::string name = monitor;
    owner->SetStatus([&name](Status& status) { status.source = name; });
}

void MonitorCapture::Session::OnContextState(pa_context* context, void* self) {
    auto* session = static_cast<Session*>(self);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            const std::string server =
                std::string(pa_context_get_server(context) ? pa_context_get_server(context) : "");
            session->owner->SetStatus([&server](Status& status) {
                status.connected = true;
                status.server = server;
                ++status.connections;
            });
            pa_context_set_subscribe_callback(context, &Session::OnEvent, self);
            if (pa_operation* operation = pa_context_subscribe(
                    context, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER),
                    nullptr, nullptr)) {
                pa_operation_unref(operation);
            }
            session->AskServer();
            return;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            session->lost = true;
            return;
        default:
            return;
    }
}

void MonitorCapture::Session::OnServerInfo(pa_context* context, const pa_server_info* info,
                                           void* self) {
    auto* session = static_cast<Session*>(self);
    if (info == nullptr || info->default_sink_name == nullptr) {
        return;
    }
    const std::string sink = info->default_sink_name;
    std::string server = info->server_name ? info->server_name : "";
    if (info->server_version != nullptr) {
        server += std::string(" ") + info->server_version;
    }
    session->owner->SetStatus([&server](Status& status) { status.server = server; });
    if (sink == session->defaultSink && session->stream != nullptr) {
        return;
    }
    session->defaultSink = sink;
    if (pa_operation* operation =
            pa_context_get_sink_info_by_name(context, sink.c_str(), &Session::OnSinkInfo, self)) {
        pa_operation_unref(operation);
    }
}

void MonitorCapture::Session::OnSinkInfo(pa_context*, const pa_sink_info* info, int eol,
                                         void* self) {
    auto* session = static_cast<Session*>(self);
    if (eol != 0 || info == nullptr || info->monitor_source_name == nullptr) {
        return;
    }
    // An answer about a sink that is no longer the default changes nothing.
    if (info->name == nullptr || session->defaultSink != info->name) {
        return;
    }
    session->Record(info->monitor_source_name);
}

void MonitorCapture::Session::OnEvent(pa_context*, pa_subscription_event_type_t type, uint32_t,
                                      void* self) {
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER) {
        static_cast<Session*>(self)->AskServer();
    }
}

void MonitorCapture::Session::OnStreamState(pa_stream* stream, void* self) {
    auto* session = static_cast<Session*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED) {
        return;
    }
    // The output went away (unplugged): record whatever is the default now.
    session->DropStream();
    session->defaultSink.clear();
    session->AskServer();
}

void MonitorCapture::Session::OnRead(pa_stream* stream, size_t, void* self) {
    auto* session = static_cast<Session*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) {
            return;
        }
        // A hole (data null) is skipped; only whole samples are passed on.
        if (data != nullptr) {
            const std::span<const float> samples(static_cast<const float*>(data),
                                                 bytes / sizeof(float));
            session->owner->m_samples(samples);
            session->owner->SetStatus(
                [&samples](Status& status) { status.samples += samples.size(); });
        }
        pa_stream_drop(stream);
    }
}

MonitorCapture::MonitorCapture(Samples samples) : m_samples(std::move(samples)) {}

MonitorCapture::~MonitorCapture() {
    Stop();
}

void MonitorCapture::Start() {
    std::lock_guard lock(m_mutex);
    if (m_status.running) {
        return;
    }
    if (m_thread.joinable()) {
        m_thread.join();  // a stopped thread that has already ended
    }
    m_stop = false;
    m_status.running = true;
    m_thread = std::thread([this] { Run(); });
}

void MonitorCapture::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        if (m_loop != nullptr) {
            pa_mainloop_wakeup(m_loop);
        }
    }
    m_wake.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
    SetStatus([](Status& status) {
        status.running = false;
        status.connected = false;
        status.source.clear();
    });
}

MonitorCapture::Status MonitorCapture::CurrentStatus() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void MonitorCapture::SetStatus(const std::function<void(Status&)>& change) {
    std::lock_guard lock(m_mutex);
    change(m_status);
}

void MonitorCapture::Run() {
    while (!m_stop) {
        RunConnection();
        if (m_stop) {
            break;
        }
        SetStatus([](Status& status) {
            status.connected = false;
            status.source.clear();
        });
        WaitBeforeRetry();
    }
}

void MonitorCapture::WaitBeforeRetry() {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop.load(); });
}

void MonitorCapture::RunConnection() {
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_loop = loop;
    }
    Session session;
    session.owner = this;
    session.context = pa_context_new(pa_mainloop_get_api(loop), "kx520-audiorecord");
    if (session.context != nullptr) {
        pa_context_set_state_callback(session.context, &Session::OnContextState, &session);
        if (pa_context_connect(session.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            while (!m_stop && !session.lost) {
                if (pa_mainloop_iterate(loop, 1, nullptr) < 0) {
                    break;
                }
            }
        }
        session.DropStream();
        pa_context_set_state_callback(session.context, nullptr, nullptr);
        pa_context_set_subscribe_callback(session.context, nullptr, nullptr);
        pa_context_disconnect(session.context);
        pa_context_unref(session.context);
    }
    {
        std::lock_guard lock(m_mutex);
        m_loop = nullptr;
    }
    pa_mainloop_free(loop);
}

}  // namespace kx520::capture
