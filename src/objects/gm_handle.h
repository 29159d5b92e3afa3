#pragma once

#include "foundation/bytes.h"
#include "foundation/node_list.h"

namespace zrskf {

enum class gm_handle_type : i32 { digest = 0, key = 1, mac = 3, device = 4, container = 5, application = 6 };

// An object behind an API handle. The handle is a number that is never given out again in this process.
// The whole tree of these objects relies on the API mutex.
class gm_handle {
public:
    gm_handle(const gm_handle&) = delete;
    gm_handle& operator=(const gm_handle&) = delete;

    gm_handle_type type() const { return type_; }
    u32 handle_id() const { return handle_id_; }

protected:
    explicit gm_handle(gm_handle_type type) : type_(type), handle_id_(g_next_handle_id++) {}
    ~gm_handle() = default;

private:
    static inline u32 g_next_handle_id = 0x3000;

    gm_handle_type type_;
    u32 handle_id_;
};

// Owns the objects of one kind under one parent, in the order in which they were added.
template <class Object>
class gm_sc_list {
public:
    Object& add(std::unique_ptr<Object> object)
    {
        objects_.add(std::move(object));
        return *objects_.tail()->data;
    }

    Object* first() const { return objects_.head() ? objects_.head()->data.get() : nullptr; }

    Object* find(u32 handle_id) const
    {
        return objects_.find_if([&](const Object& object) { return object.handle_id() == handle_id; });
    }

    Object* find_by_name(std::string_view name) const
    {
        return objects_.find_if([&](const Object& object) { return object.name() == name; });
    }

    // Removing an object destroys it, with all that it owns.
    void remove(const Object& object) { objects_.remove(&object); }

    void remove_by_name(std::string_view name)
    {
        objects_.remove_if([&](const Object& object) { return object.name() == name; });
    }

    void delete_all() { objects_.clear(); }

    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    zr_node_list<std::unique_ptr<Object>> objects_;
};

} // namespace zrskf
