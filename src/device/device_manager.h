#pragma once

#include "device/device_base.h"
#include "device/discovery.h"
#include "foundation/node_list.h"

namespace zrskf {

struct rescan_counts {
    size_t found = 0;   // paths that match the filter now
    size_t removed = 0; // listed devices that are not among them
    size_t added = 0;
};

// The process's list of device objects: one for each token path, kept across rescans. It relies on the API mutex.
class device_manager {
public:
    using device_list = zr_node_list<std::unique_ptr<device_base>>;

    static device_manager& instance();

    path_list discover(std::string_view filter);

    // Marks each listed device as present or gone, and adds the new ones.
    rescan_counts update_devices(std::string_view filter);
    void remove_departed();

    // The listed device with this path, else a new one with the transport that suits it.
    device_base& create_device_by_path(const std::string& path);

    // A new device over a handle that the host opened, even when the path is listed.
    device_base& create_device(std::string_view path, void* host_handle);
    void remove_device(device_handle handle);

    const device_list& devices() const { return devices_; }
    device_base* get_device(device_handle handle) const;
    device_base* get_device_by_path(std::string_view path) const;
    device_base* get_device_by_name(std::string_view name) const;

private:
    bool runs_in_protected_mode();
    size_t detect_removed_devices(const path_list& paths);
    size_t add_new_devices(const path_list& paths);
    std::unique_ptr<device_base> make_transport(const std::string& path) const;
    device_base& add(std::unique_ptr<device_base> device);

    device_list devices_;
    bool protected_mode_ = false;
};

} // namespace zrskf
