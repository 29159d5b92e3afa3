#pragma once

#include "command/application_commands.h"
#include "foundation/logger.h"
#include "objects/gm_sc_cont.h"

namespace zrskf {

// One opening of an application. The login states are the library's record for this handle alone; the
// token keeps its own.
class gm_sc_app : public gm_handle {
public:
    gm_sc_app(const app_record& record, std::string_view name)
        : gm_handle(gm_handle_type::application), record_(record), name_(name)
    {
    }

    u16 id() const { return record_.app_id; }
    const std::string& name() const { return name_; }

    bool is_verified() const { return user_verified_; }
    bool is_admin_verified() const { return admin_verified_; }
    void set_admin_verified(bool verified) { admin_verified_ = verified; }

    void set_verified(bool verified)
    {
        zr_logger::log("IsVerify val = %d ", verified);
        user_verified_ = verified;
    }

    // After a PIN or a finger of this type was accepted.
    void mark_verified(u32 pin_type)
    {
        if (pin_type == USER_TYPE) set_verified(true);
        if (pin_type == ADMIN_TYPE) set_admin_verified(true);
    }

    gm_sc_list<gm_sc_cont>& containers() { return containers_; }

    gm_sc_cont& add_container(u16 cont_id, std::string_view name)
    {
        return containers_.add(std::make_unique<gm_sc_cont>(cont_id, name));
    }

    gm_sc_cont* find_container_by_name(std::string_view name) const { return containers_.find_by_name(name); }
    void remove_container(const gm_sc_cont& cont) { containers_.remove(cont); }
    void remove_containers_by_name(std::string_view name) { containers_.remove_by_name(name); }

private:
    app_record record_;
    std::string name_;
    bool user_verified_ = false;
    bool admin_verified_ = false;
    gm_sc_list<gm_sc_cont> containers_;
};

} // namespace zrskf
