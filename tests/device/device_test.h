#pragma once

#include "tests/support/unit_test.h"

namespace test {

constexpr std::string_view default_filter = "rx4200,vid_3a7d&pid_c41e,vid_3a7d&pid_b29f";

// What a receiving operation gave: its code, and the bytes when that is 0.
struct reception {
    zrskf::transport_code code;
    bytes data;
};

// A token on the bus and the library's open transport to it.
class device_test : public unit_test {
protected:
    static constexpr size_t ample = 2048;

    void connect(transport kind, std::shared_ptr<sim::token> behind = nullptr)
    {
        token_ = &sim::plug(kind, std::move(behind));
        zrskf::device_manager::instance().update_devices(default_filter);
        device_ = &zrskf::device_manager::instance().create_device_by_path(token_->path());
        ASSERT_EQ(device_->open(), 0U);
        token_->clear_records();
    }

    reception transmit(const bytes& apdu, size_t capacity = ample)
    {
        return into(capacity, [&](auto buffer, size_t& length) { return device_->transmit(apdu, buffer, length); });
    }

    reception receive(size_t capacity = ample)
    {
        return into(capacity, [&](auto buffer, size_t& length) { return device_->receive(buffer, length); });
    }

    reception receive_raw(const zrskf::vendor_block& block = {}, size_t capacity = ample)
    {
        return into(capacity, [&](auto buffer, size_t& length) { return device_->receive_raw(block, buffer, length); });
    }

    sim::device* token_ = nullptr;
    zrskf::device_base* device_ = nullptr;

private:
    // The buffer has exactly its capacity, so that the sanitizer sees one byte too many.
    template <class Operation>
    static reception into(size_t capacity, Operation operation)
    {
        bytes buffer(capacity);
        size_t length = 0;
        const zrskf::transport_code code = operation(zrskf::byte_span(buffer), length);
        EXPECT_LE(length, code == 0 ? capacity : 0);
        buffer.resize(length);
        return {code, buffer};
    }
};

} // namespace test
