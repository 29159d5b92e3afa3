#pragma once

#include "command/dev_channel.h"
#include "command/device_pool.h"
#include "objects/gm_sc_app.h"
#include "objects/gm_sc_digest.h"

namespace zrskf {

// One connection to a token. Destroying it leaves the token open in the device list, where other
// connections may be using it.
class gm_sc_dev : public gm_handle {
public:
    struct connect_result {
        open_result opened;
        ULONG error; // of the commands that followed the opening
    };

    explicit gm_sc_dev(std::string_view name, device_handle transport = device_handle::none);

    // Opens the listed token of this name and reads its limits, which then hold for the whole process.
    connect_result connect();

    // Takes over a token that the host has opened.
    ULONG attach(std::string_view path, void* host_handle);
    void disconnect();

    const std::string& name() const { return name_; }
    device_handle transport() const { return transport_; }

    bool is_opened() const { return opened_; }
    void set_opened(bool opened) { opened_ = opened; }
    bool is_dev_authed() const { return dev_authed_; }
    void set_dev_authed(bool authed) { dev_authed_ = authed; }

    size_t max_data_len() const { return max_data_len_; }

    // What the high-speed channel can carry in one transfer.
    size_t hs_chunk_size() const;
    bool use_high_speed() const { return hs_data_size_ > max_data_len_ && hs_chunk_size() != 0; }

    gm_sc_list<gm_sc_app>& apps() { return apps_; }
    gm_sc_app& add_app(const app_record& record, std::string_view name);
    gm_sc_app* find_app_by_name(std::string_view name) const { return apps_.find_by_name(name); }
    void remove_app(const gm_sc_app& app) { apps_.remove(app); }
    void remove_apps_by_name(std::string_view name) { apps_.remove_by_name(name); }

    gm_sc_list<gm_sc_digest>& digests() { return digests_; }
    gm_sc_digest& add_digest(u32 alg_id);
    void remove_digest(const gm_sc_digest& digest) { digests_.remove(digest); }

    transport_code begin_transaction() const;
    transport_code end_transaction() const { return app_end_transaction(transport_); }

    // Storage once the token has left the device list.
    device_type get_device_type() const { return app_get_dev_type(transport_).value_or(device_type::storage); }
    std::optional<std::string> get_os_path() const { return app_get_dev_path(transport_); }
    u32 get_os_handle() const { return app_get_os_handle(transport_); }

private:
    ULONG read_limits();

    std::string name_;
    device_handle transport_;
    bool opened_ = false;
    bool dev_authed_ = false;
    size_t max_data_len_ = default_max_data_len;
    u32 hs_data_size_ = 0;
    gm_sc_list<gm_sc_app> apps_;
    gm_sc_list<gm_sc_digest> digests_;
};

} // namespace zrskf
