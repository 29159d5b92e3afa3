#include "tests/bench/bench.h"
#include "tests/sim/machine.h"
#include "tests/sim/token/smart_token.h"

namespace bench {

// Signs with a constant and enciphers by copying. All that only prepares a measurement is done for real.
class instant_token : public sim::smart_token {
public:
    using smart_token::smart_token;

    bytes answer(const bytes& command) override
    {
        ++commands;
        switch (command[1]) {
        case digest_update: return accepted({});
        case sm2_sign: return accepted(signature_);
        case encrypt_update:
        case decrypt_update: return accepted(cipher_data(command));
        case encrypt_final: return accepted(bytes(block_size, block_size)); // messages are whole blocks
        case decrypt_final: return accepted({});
        default: return smart_token::answer(command);
        }
    }

    std::optional<bytes> high_speed_transfer(std::uint32_t /*algorithm*/, bool /*encrypt*/, const bytes& data) override
    {
        ++commands;
        return data;
    }

    size_t commands = 0;

private:
    static constexpr std::uint8_t block_size = 16;

    enum instruction : std::uint8_t {
        sm2_sign = 0x74,
        encrypt_update = 0xA8,
        encrypt_final = 0xAA,
        decrypt_update = 0xB0,
        decrypt_final = 0xB2,
        digest_update = 0xB8,
    };

    static bytes accepted(bytes data)
    {
        data.push_back(0x90);
        data.push_back(0x00);
        return data;
    }

    static bytes cipher_data(const bytes& command)
    {
        constexpr int header_lc_and_ids = 4 + 3 + 6;
        constexpr int le = 2;
        return {command.begin() + header_lc_and_ids, command.end() - le};
    }

    const bytes signature_ = sim::hex("00000100 11*32 22*32");
};

connection::connection(sim::transport kind)
{
    sim::token_options options;
    if (kind == sim::transport::scsi) options.high_speed_size = high_speed_size;
    token_ = std::make_shared<instant_token>(options);
    token_->state().add_application("APP", "admin-secret", "user-secret");

    sim::set_recording(false);
    device = &sim::plug(kind, token_);
    device->complete_at_once();

    HAPPLICATION app = nullptr;
    ULONG tries = 0;
    check(SKF_ConnectDev(options.name.c_str(), &dev) == SAR_OK && SKF_OpenApplication(dev, "APP", &app) == SAR_OK &&
              SKF_VerifyPIN(app, USER_TYPE, "user-secret", &tries) == SAR_OK &&
              SKF_CreateContainer(app, "CONT", &container) == SAR_OK,
          "connecting and logging in");
}

connection::~connection()
{
    ULONG size = 0;
    SKF_DisConnectDev(dev);
    sim::reset();
    SKF_EnumDev(1, nullptr, &size); // drops the token from the library's list
}

size_t connection::commands_during(const std::function<void()>& call) const
{
    token_->commands = 0;
    call();
    return token_->commands;
}

} // namespace bench
