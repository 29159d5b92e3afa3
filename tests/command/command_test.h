#pragma once

#include "command/answer_buffer.h"
#include "command/dev_channel.h"
#include "command/device_pool.h"
#include "command/token_ids.h"
#include "tests/device/device_test.h"

namespace test {

using namespace zrskf;

using log_lines = std::vector<std::string>;

// No two bytes are alike, so that a field in the wrong place or order shows.
constexpr u16 app = 0xA1A2;
constexpr cont_address cont{app, 0xC1C2};
constexpr key_address key{cont, 0xE1E2};

// Its high-speed channel answers with the initial of the direction.
struct fast_token : sim::scripted_token {
    std::optional<u32> high_speed_size() override { return size; }

    std::optional<bytes> high_speed_transfer(u32 /*algorithm*/, bool encrypt, const bytes& data) override
    {
        return bytes(data.size(), encrypt ? 'e' : 'd');
    }

    u32 size = 4096;
};

// A scripted token that is listed and open. Its transport is SCSI, which carries the longest commands and
// raises no time-out to a minimum.
class command_test : public unit_test {
protected:
    explicit command_test(transport kind = transport::scsi) : token_(sim::plug(kind, high_speed_))
    {
        app_enum_device(default_filter);
        dev_ = list(token_);
        EXPECT_EQ(app_connect_device(dev_), open_result::done);
        token_.clear_records();
    }

    ~command_test() override { set_max_data_len(default_max_data_len); }

    static device_handle list(const sim::device& token)
    {
        return device_manager::instance().create_device_by_path(token.path()).handle();
    }

    // Answers the next command, whatever it is.
    void answer(std::string_view with) { script_.expect("...", with); }

    std::shared_ptr<fast_token> high_speed_ = std::make_shared<fast_token>();
    sim::device& token_;
    sim::scripted_token& script_ = token_.script();
    device_handle dev_ = device_handle::none;
};

} // namespace test
