#pragma once

#include <optional>
#include <string>

namespace test {

// A main function that a second process of this test program can run. Define it at namespace scope.
class child_program {
public:
    child_program(const char* name, int (*main)());

    const char* const name;
};

// That second process. It shares the log and the API mutex, and has a bus of its own.
class child_process {
public:
    explicit child_process(const child_program& program);
    child_process(const child_process&) = delete;
    ~child_process();

    unsigned long id() const { return id_; }

    // Waits for its end and returns its exit code.
    int wait();
    void kill();

private:
    void* handle_;
    unsigned long id_;
};

// For main: the exit code, when the arguments make this process such a child.
std::optional<int> run_as_child(int argc, char** argv);

} // namespace test
