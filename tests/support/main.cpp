#include "tests/sim/violation.h"
#include "tests/support/test.h"

#ifdef _WIN32
#include "tests/support/win32/child_process.h"
#endif

int main(int argc, char** argv)
{
    sim::attach();
#ifdef _WIN32
    if (const auto exit_code = test::run_as_child(argc, argv)) return *exit_code;
#endif
    sim::on_violation([](const std::string& what) { ADD_FAILURE() << "simulated bus: " << what; });
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
