#pragma once

#include "tests/sim/token/smart_token.h"
#include "tests/support/api_test.h"

namespace test {

// For journeys through the exports with a token that really works. Each step includes those before it, and
// throws when it fails. The device and its records are clean after each.
class token_test : public api_test {
protected:
    static constexpr const char* app_name = "APP";
    static constexpr const char* container_name = "CONT";
    static constexpr const char* admin_pin = "admin-secret";
    static constexpr const char* user_pin = "user-secret";

    ~token_test() override
    {
        if (dev_) SKF_DisConnectDev(dev_);
    }

    void connect(const sim::token_options& options = {}, transport kind = transport::hid)
    {
        token_ = std::make_shared<sim::smart_token>(options);
        device_ = &sim::plug(kind, token_);
        step(SKF_ConnectDev(options.name.c_str(), &dev_));
    }

    void open_application()
    {
        if (!dev_) connect();
        token_->state().add_application(app_name, admin_pin, user_pin);
        step(SKF_OpenApplication(dev_, app_name, &app_));
    }

    void log_in()
    {
        if (!app_) open_application();
        ULONG tries = 0;
        step(SKF_VerifyPIN(app_, USER_TYPE, user_pin, &tries));
    }

    void create_container()
    {
        log_in();
        step(SKF_CreateContainer(app_, container_name, &cont_));
    }

    std::shared_ptr<sim::smart_token> token_;
    sim::device* device_ = nullptr;
    DEVHANDLE dev_ = nullptr;
    HAPPLICATION app_ = nullptr;
    HCONTAINER cont_ = nullptr;

private:
    void step(ULONG result)
    {
        if (result != SAR_OK) throw std::runtime_error("the set-up failed with " + std::to_string(result));
        device_->clear_records();
    }
};

} // namespace test
