// The handle tree: which handles are found, with which parents, and for how long.

#include "objects/gm_sc_dev_mgr.h"
#include "tests/support/test.h"

namespace test {
namespace {

using namespace zrskf;

// A device with one object of each kind, and their handles in the order of this list.
struct branch {
    // The ids on the token count up from first_id: the application has it, then container, key and
    // MAC follow, so 0x20 gives the MAC 0x23. Members are initialised in the order of their
    // declaration, and each object is added to a parent declared before it, so the declarations
    // must keep this order.
    branch(gm_sc_dev_mgr& tree, u16 first_id)
        : dev(tree.add_dev(std::make_unique<gm_sc_dev>("token"))), digest(dev.add_digest(1)),
          app(dev.add_app({{}, first_id}, "app")), cont(app.add_container(u16(first_id + 1), "box")),
          key(cont.add_key(first_id + 2U, 0x401)), mac(cont.add_mac(first_id + 3U))
    {
    }

    gm_sc_dev& dev;
    gm_sc_digest& digest;
    gm_sc_app& app;
    gm_sc_cont& cont;
    gm_sc_key& key;
    gm_sc_mac& mac;
    // Copied as numbers, so that they can still be looked up after the objects behind the
    // references are gone.
    std::array<u32, 6> handles{dev.handle_id(),  digest.handle_id(), app.handle_id(),
                               cont.handle_id(), key.handle_id(),    mac.handle_id()};
};

// Two branches share one tree, so a removal in one can be checked against the other.
class handle_tree : public bus_test {
protected:
    static constexpr std::string_view all = "dev digest app cont key mac ";

    // Asks every lookup for every handle of the branch, and names those that find something.
    std::string alive(const branch& objects) const
    {
        // A live handle adds exactly one word. One found as a second kind would add another and
        // break the comparison with the full list.
        std::string kinds;
        for (const u32 handle : objects.handles) {
            if (tree_.find_dev(handle)) kinds += "dev ";
            if (tree_.find_digest(handle)) kinds += "digest ";
            if (tree_.find_app(handle)) kinds += "app ";
            if (tree_.find_container(handle)) kinds += "cont ";
            if (tree_.find_key(handle)) kinds += "key ";
            if (tree_.find_mac(handle)) kinds += "mac ";
        }
        return kinds;
    }

    // Declared before the branches, which add their objects to it while they are constructed.
    gm_sc_dev_mgr tree_;
    branch first_{tree_, 0x10};
    branch second_{tree_, 0x20};
};

// Taken before any test runs.
const u32 first_handle_of_the_process = gm_sc_digest(1).handle_id();

TEST_F(handle_tree, counts_from_0x3000_across_kinds_and_never_gives_a_handle_twice)
{
    EXPECT_EQ(first_handle_of_the_process, 0x3000U);
    // The new branch is made after everything was removed, yet it has to continue behind the
    // second one: three branches of six handles give 18 numbers in a row.
    u32 expected = first_.handles.front();
    tree_.remove_all();
    for (const branch& objects : {first_, second_, branch(tree_, 0)})
        for (const u32 handle : objects.handles)
            EXPECT_EQ(handle, expected++);
    EXPECT_EQ(alive(first_) + alive(second_), "");
}

TEST_F(handle_tree, finds_an_object_with_its_own_parents_and_only_as_its_own_kind)
{
    EXPECT_EQ(alive(second_), all);

    // The other application and container are there to be passed over. The key must come back with
    // 0x31 and 0x32, not with the first entries of the lists or the sibling 0x99.
    gm_sc_app& app = second_.dev.add_app({{}, 0x31}, "app");
    app.add_container(0x99, "box");
    gm_sc_cont& cont = app.add_container(0x32, "box");
    const key_ref key = tree_.find_key(cont.add_key(0x33, 0x401).handle_id()).value();
    EXPECT_EQ(std::tuple(&key.dev, &key.app, &key.cont), std::tuple(&second_.dev, &app, &cont));
    EXPECT_EQ(std::tuple(key.container().app_id, key.container().cont_id, key.address().key_id),
              std::tuple(0x31, 0x32, 0x33U));

    EXPECT_EQ(tree_.find_mac(second_.mac.handle_id())->address().key_id, 0x23U);
    EXPECT_EQ(&tree_.find_container(cont.handle_id())->app, &app);
    EXPECT_EQ(&tree_.find_digest(second_.digest.handle_id())->dev, &second_.dev);
}

TEST_F(handle_tree, an_object_takes_all_below_it_along_and_nothing_else)
{
    // Each row pairs a removal with the kinds that must remain. Clearing the keys of a container
    // takes its MAC too, whereas remove_key takes the one key.
    const std::pair<std::function<void(branch&)>, const char*> removals[] = {
        {[](branch& at) { at.cont.remove_key(at.key); }, "dev digest app cont mac "},
        {[](branch& at) { at.cont.clear_keys(); }, "dev digest app cont "},
        {[](branch& at) { at.app.remove_container(at.cont); }, "dev digest app "},
        {[](branch& at) { at.dev.remove_app(at.app); }, "dev digest "},
        {[](branch& at) { at.dev.remove_digest(at.digest); }, "dev app cont key mac "},
        {[this](branch& at) { tree_.remove_dev(at.dev); }, ""},
    };
    for (const auto& [remove, left] : removals) {
        // Every row gets a fresh branch, since the removal before it has damaged the last one.
        branch objects(tree_, 0x30);
        remove(objects);
        EXPECT_EQ(alive(objects), left);
        EXPECT_EQ(alive(second_), all);
    }

    const std::vector<std::string> messages = log_.messages();
    // Only the removal of a device writes to the log, so the five rows before it add nothing to
    // these three messages.
    ASSERT_EQ(messages.size(), 3U);
    EXPECT_TRUE(messages[0].starts_with("gm_sc_dev_mgr::remove_dev delete "));
    EXPECT_EQ(messages[1], "gm_sc_dev_mgr::remove_dev delete OK");
    EXPECT_EQ(messages[2], "gm_sc_dev_mgr::list.remove OK");
}

TEST_F(handle_tree, names_are_kept_whole_and_compared_exactly)
{
    const std::string app_name(32, 'a'), cont_name(200, 'c');
    gm_sc_app& app = first_.dev.add_app({}, app_name);
    // A second opening of the same name does not hide the first, which the search still returns.
    first_.dev.add_app({}, app_name);
    EXPECT_EQ(first_.dev.find_app_by_name(app_name), &app);
    // 31 of the 32 letters are not enough, so a partial match does not count.
    EXPECT_FALSE(first_.dev.find_app_by_name(app_name.substr(1)));
    EXPECT_FALSE(first_.dev.find_app_by_name("APP"));

    const gm_sc_cont& cont = app.add_container(1, cont_name);
    EXPECT_EQ(app.find_container_by_name(cont_name), &cont);
}

TEST_F(handle_tree, every_opening_of_a_name_is_removed_together)
{
    first_.dev.add_app({}, "app");
    const gm_sc_app& other = first_.dev.add_app({}, "other");
    first_.dev.add_app({}, "app");

    // Three openings go at once, as the branch itself already holds one named "app". Its
    // container, key and MAC go with it, while the digest hangs on the device and stays.
    first_.dev.remove_apps_by_name("app");
    EXPECT_EQ(first_.dev.apps().first(), &other);
    EXPECT_FALSE(first_.dev.find_app_by_name("app"));
    EXPECT_EQ(alive(first_), "dev digest ");
    EXPECT_EQ(alive(second_), all);
}

TEST_F(handle_tree, a_login_belongs_to_one_opening_and_one_pin_type)
{
    // The same id on the token, but a separate object with login flags of its own.
    gm_sc_app& again = first_.dev.add_app({{}, first_.app.id()}, "app");
    first_.app.set_verified(true);
    again.set_admin_verified(true);
    EXPECT_TRUE(first_.app.is_verified() && again.is_admin_verified());
    EXPECT_FALSE(first_.app.is_admin_verified() || again.is_verified());
    // Two logins were recorded, but just one line is logged.
    EXPECT_EQ(log_.messages(), std::vector<std::string>{"IsVerify val = 1 "});
}

TEST_F(handle_tree, the_first_key_is_sought_in_the_first_container_alone)
{
    first_.cont.add_key(1, 0x401);
    // This key must stay out of reach even when the first container has run empty.
    first_.app.add_container(2, "next").add_key(3, 0x401);
    EXPECT_EQ(&first_key(first_.dev).value().key, &first_.key);

    first_.cont.clear_keys();
    EXPECT_FALSE(first_key(first_.dev));
    // From here on the levels above are emptied in turn; a missing container or application gives
    // no key, just as a missing key does.
    first_.app.containers().delete_all();
    EXPECT_FALSE(first_key(first_.dev));
    first_.dev.apps().delete_all();
    EXPECT_FALSE(first_key(first_.dev));
}

} // namespace
} // namespace test
