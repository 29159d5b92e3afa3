#include "tests/device/device_test.h"

#include "device/device_winhid.h"
#include "device/device_winhid_ctrl_io.h"
#include "device/device_winrpc.h"
#include "device/device_winscsi.h"

namespace test {
namespace {

using namespace zrskf;

class discovery : public device_test {
protected:
    static sim::device& plug_at(transport kind, const std::string& path) { return sim::plug(kind, nullptr, path); }

    // Paths found, devices removed, devices added.
    std::array<size_t, 3> rescan(std::string_view filter = default_filter)
    {
        const rescan_counts result = manager_.update_devices(filter);
        return {result.found, result.removed, result.added};
    }

    using counts = std::array<size_t, 3>;

    device_manager& manager_ = device_manager::instance();
};

TEST_F(discovery, picks_the_transport_that_suits_each_token)
{
    const std::pair<transport, const std::type_info&> cases[] = {
        {transport::hid, typeid(device_winhid)},
        {transport::hid_hs, typeid(device_winhid_hs)},
        {transport::hid_ctrl_io, typeid(device_winhid_ctrl_io)},
        {transport::scsi, typeid(device_winscsi)},
        {transport::io_service, typeid(device_winrpc)},
    };
    for (const auto& [kind, type] : cases) {
        const sim::device& token = sim::plug(kind);
        rescan();
        const device_base* found = manager_.get_device_by_path(token.path());
        ASSERT_TRUE(found) << sim::name_of(kind);
        EXPECT_TRUE(typeid(*found) == type) << sim::name_of(kind);
        EXPECT_EQ(token.open_handles(), 0);
    }
}

TEST_F(discovery, knows_a_hid_path_in_any_case_and_takes_chunks_when_it_cannot_ask)
{
    plug_at(transport::hid, R"(\\?\HID#1)");
    plug_at(transport::hid, R"(\\?\hid#2)").fail(request::open);
    const device_base& upper_case = manager_.create_device_by_path(R"(\\?\HID#1)");
    const device_base& unopened = manager_.create_device_by_path(R"(\\?\hid#2)");
    EXPECT_TRUE(typeid(upper_case) == typeid(device_winhid));
    EXPECT_TRUE(typeid(unopened) == typeid(device_winhid_hs));
}

TEST_F(discovery, reads_the_filter_by_its_grammar)
{
    // The HID path keeps its case and comes first; the CD-ROM path is lowered.
    const std::string hid = R"(\\?\HID#VID_1&PID_2#A)";
    const std::string cdrom = R"(\\?\usbstor#prod_rx4200#b)";
    plug_at(transport::scsi, R"(\\?\USBSTOR#Prod_RX4200#B)");
    plug_at(transport::hid, hid);
    plug_at(transport::scsi, R"(\\?\usbstor#prod_other#vid_1)");
    plug_at(transport::hid, R"(\\?\hid#vid_9#rx4200)");

    std::string fifteen_items;
    for (int item = 0; item < 15; ++item)
        fifteen_items += "no|";
    const std::pair<std::string, path_list> cases[] = {
        {"rx4200,x,vid_1&pid_2", {hid, cdrom}},
        {",,rx4200,,x,,no||vid_1|pid_2,vid_9", {hid, cdrom}},
        {" \trx4200, x,\t vid_1", {hid, cdrom}},
        {"rx4200,vid_1", {cdrom}},
        {"rx4200,,vid_1", {cdrom}},
        {" rx4200,vid_1", {}},
        {" ,x,vid_1", {hid}},
        {"rx4200,x, ", {cdrom}},
        {"RX4200,x,VID_1", {}},
        {"rx4200", {}},
        {"", {}},
        {"no,x," + fifteen_items + "vid_1", {hid}},
        {"no,x,no|" + fifteen_items + "vid_1", {}},
        {"no," + std::string(246, 'x') + ",vid_1 is where it is cut", {hid}},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(manager_.discover(filter), expected) << filter;
}

TEST_F(discovery, keeps_32_paths_of_at_most_255_characters)
{
    const std::string start = R"(\\?\hid#vid_3a7d&pid_b29f#)";
    for (const size_t length : {256U, 2000U, 255U})
        plug_at(transport::hid, start + std::string(length - start.size(), 'x'));
    for (int count = 0; count < 20; ++count) {
        sim::plug(transport::hid);
        sim::plug(transport::scsi);
    }
    const path_list paths = manager_.discover(default_filter);
    ASSERT_EQ(paths.size(), 32U);
    EXPECT_EQ(paths.front().size(), 255U);
}

TEST_F(discovery, a_failed_walk_only_gives_fewer_paths)
{
    sim::plug(transport::hid);
    const path_list cdrom{sim::plug(transport::scsi).path()};
    sim::refuse(sim::system_call::list_interfaces, 5);
    EXPECT_EQ(manager_.discover(default_filter), cdrom);
}

TEST_F(discovery, a_rescan_keeps_the_object_of_a_token_and_marks_one_that_left)
{
    sim::device& token = sim::plug();
    EXPECT_EQ(rescan(), (counts{1, 0, 1}));
    device_base& device = *manager_.get_device_by_path(token.path());
    EXPECT_EQ(device.get_dev_state(), device_state::added);
    EXPECT_TRUE(log_.has("update_devices  devNumber = 1  removed_num =0  new_num = 1"));
    EXPECT_TRUE(log_.has("update_devices  devPathes[0] =" + token.path()));

    device.open();
    sim::plug();
    EXPECT_EQ(rescan(), (counts{2, 0, 1}));
    EXPECT_EQ(device.get_dev_state(), device_state::present);

    token.unplug();
    EXPECT_EQ(rescan(), (counts{1, 1, 0}));
    EXPECT_EQ(device.get_dev_state(), device_state::gone);
    EXPECT_EQ(token.open_handles(), 1);
    manager_.remove_departed();
    EXPECT_EQ(token.open_handles(), 0);
    EXPECT_EQ(manager_.devices().count(), 1U);

    EXPECT_EQ(rescan("no comma"), (counts{0, 1, 0}));
}

TEST_F(discovery, the_handle_of_a_departed_device_never_finds_a_later_one)
{
    connect(transport::hid);
    const device_handle stale = device_->handle();
    EXPECT_EQ(manager_.get_device(stale), device_);
    token_->unplug();
    rescan();
    manager_.remove_departed();

    token_->replug();
    rescan();
    EXPECT_EQ(manager_.get_device(stale), nullptr);
    manager_.remove_device(stale);
    EXPECT_EQ(manager_.devices().count(), 1U);
}

TEST_F(discovery, protected_mode_asks_the_service_and_is_remembered_when_the_query_fails)
{
    sim::plug(transport::scsi);
    const path_list served{sim::plug(transport::io_service).path()};
    EXPECT_EQ(manager_.discover(default_filter), served);
    EXPECT_TRUE(log_.has("discover devices, IE Protected mode :0"));

    sim::refuse(sim::system_call::protected_mode, 0x80004005);
    EXPECT_EQ(manager_.discover(default_filter), served);
    EXPECT_TRUE(log_.has("discover devices, IE Protected mode :-2147467259"));

    sim::io_service().fail(request::pipe);
    EXPECT_EQ(manager_.discover(default_filter), path_list());
}

TEST_F(discovery, believes_the_count_of_the_service_only_as_far_as_its_reply_goes)
{
    sim::set_protected_mode(true);
    const struct {
        const char* count;
        size_t reply_size;
        size_t paths;
    } cases[] = {{"02000000", 2096, 2}, {"14000000", 2096, 8}, {"FFFFFFFF", 2096, 0}, {"08000000", 400, 1}};
    for (const auto& [count, reply_size, paths] : cases) {
        bytes reply = hex(std::string("'ovra' E8030000 ") + count + " 00*36");
        for (int entry = 0; entry < 8; ++entry)
            std::ranges::copy("'path' 00*252"_hex, std::back_inserter(reply));
        reply.resize(reply_size);
        sim::io_service().answer_raw({reply});
        EXPECT_EQ(manager_.discover(std::string(40, 'm') + ",x"), path_list(paths, "path")) << count;
    }
    EXPECT_BYTES(sim::io_service().traffic().back().sent, "'ovra' E8030000 00*8 'm'*32 00*2048");
}

TEST_F(discovery, takes_no_path_from_the_service_that_a_hid_transport_would_open_itself)
{
    const std::string served = R"(\\?\usbstor#prod_rx4200#1)";
    const std::string others[] = {R"(\\?\HID#VID_3A7D&PID_B29F#1)", R"(\\host\share\hid)"};
    sim::set_protected_mode(true);
    bytes reply = hex("'ovra' E8030000 03000000 00*36");
    for (const std::string& path : {others[0], served, others[1]}) {
        bytes field(path.begin(), path.end());
        field.resize(256);
        std::ranges::copy(field, std::back_inserter(reply));
    }
    reply.resize(2096);
    sim::io_service().answer_raw({reply});

    EXPECT_EQ(rescan(), (counts{1, 0, 1}));
    const device_base* device = manager_.get_device_by_path(served);
    ASSERT_TRUE(device);
    EXPECT_TRUE(typeid(*device) == typeid(device_winrpc));
    EXPECT_EQ(manager_.devices().count(), 1U);
    for (const std::string& path : others)
        EXPECT_TRUE(log_.has("winrpc_discover skip path = " + path));
}

TEST_F(discovery, takes_over_a_hosts_storage_handle_and_only_borrows_a_hid_handle)
{
    for (const transport kind : {transport::scsi, transport::hid_hs}) {
        const bool is_storage = kind == transport::scsi;
        token_ = &sim::plug(kind);
        void* handle = token_->open_as_host();
        device_ = &manager_.create_device(is_storage ? R"(\\?\USBSTOR#1)" : "anything", handle);

        // There is no event to wait on, so a request that is left pending fails at once.
        const u64 start = sim::clock_ms();
        token_->fail(is_storage ? request::scsi_out : request::write, fault::stall);
        EXPECT_EQ(transmit("01"_hex).code, 1U);
        EXPECT_LT(sim::clock_ms() - start, 120U);

        token_->script().expect("01", "9000");
        EXPECT_BYTES(transmit("01"_hex).data, "9000");
        manager_.remove_device(device_->handle());
        EXPECT_EQ(sim::close_as_host(handle), !is_storage);
    }
}

} // namespace
} // namespace test
