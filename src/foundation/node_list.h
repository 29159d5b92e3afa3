#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace zrskf {

template <class Pointer>
struct zr_node {
    Pointer data;
    std::unique_ptr<zr_node> next;
};

// A singly linked list of pointers, in the order in which they were added. It owns its nodes; whether
// it owns the data too is the pointer type's business. Iterating yields the objects pointed at.
template <class Pointer>
class zr_node_list {
public:
    using node = zr_node<Pointer>;
    using element = typename std::pointer_traits<Pointer>::element_type;

    struct iterator {
        node* at;

        element& operator*() const { return *at->data; }
        void operator++() { at = at->next.get(); }
        bool operator==(const iterator&) const = default;
    };

    constexpr zr_node_list() = default;
    zr_node_list(const zr_node_list&) = delete;
    zr_node_list& operator=(const zr_node_list&) = delete;
    ~zr_node_list() { clear(); }

    // Returns the new count.
    std::size_t add(Pointer data)
    {
        auto added = std::make_unique<node>(node{std::move(data), nullptr});
        node* last = std::exchange(tail_, added.get());
        (last ? last->next : head_) = std::move(added);
        return ++count_;
    }

    // Unlinks the first node that holds `data`; false when none does.
    bool remove(const element* data)
    {
        node* previous = nullptr;
        for (auto* link = &head_; *link; previous = link->get(), link = &previous->next) {
            if (std::to_address((*link)->data) != data) continue;
            const std::unique_ptr<node> removed = std::move(*link);
            *link = std::move(removed->next);
            if (tail_ == removed.get()) tail_ = previous;
            --count_;
            return true;
        }
        return false;
    }

    template <class Test>
    element* find_if(Test test) const
    {
        for (element& candidate : *this)
            if (test(candidate)) return &candidate;
        return nullptr;
    }

    template <class Test>
    void remove_if(Test test)
    {
        while (const element* found = find_if(test))
            remove(found);
    }

    // Node by node: letting the chain of owners fall would recurse as deep as the list is long.
    void clear()
    {
        while (head_)
            remove(std::to_address(head_->data));
    }

    std::size_t count() const { return count_; }
    node* head() const { return head_.get(); }
    node* tail() const { return tail_; }
    iterator begin() const { return {head_.get()}; }
    iterator end() const { return {nullptr}; }

private:
    std::unique_ptr<node> head_;
    node* tail_ = nullptr;
    std::size_t count_ = 0;
};

} // namespace zrskf
