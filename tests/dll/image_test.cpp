// The finished DLL as a file: what it exports and imports, and how it is marked.

#include "tests/support/api_test.h"

#include <zrskf/pelko.h>

#include <windows.h>

#include <filesystem>
#include <set>

namespace test {
namespace {

struct export_row {
    const char* name;
    std::string_view convention;
    size_t argument_bytes;
    size_t declared_bytes; // by the public header
    void* linked;          // through the import library
};

template <class... Parameters>
constexpr size_t stack_bytes = (0 + ... + ((sizeof(Parameters) + 3) / 4 * 4));

template <class Result, class... Parameters>
constexpr size_t declared_bytes(Result(__stdcall*)(Parameters...))
{
    return stack_bytes<Parameters...>;
}

template <class Result, class... Parameters>
constexpr size_t declared_bytes(Result(__cdecl*)(Parameters...))
{
    return stack_bytes<Parameters...>;
}

// The build turns each line of src/exports.txt into one of these.
#define EXPORT_ROW(name, convention, size) {#name, #convention, size, declared_bytes(name), (void*)name},

const export_row export_table[] = {
#include "export_rows.inc"
};

// Calls the function with 32 zero arguments, and measures how many bytes it takes off the stack.
size_t bytes_removed_by(void* function)
{
    size_t removed = 0;
    asm volatile("mov %%esp, %%esi \n"
                 "and $-16, %%esp  \n"
                 ".rept 32         \n"
                 "push $0          \n"
                 ".endr            \n"
                 "mov %%esp, %%edi \n"
                 "call *%%edx      \n"
                 "mov %%esp, %%eax \n"
                 "sub %%edi, %%eax \n"
                 "mov %%esi, %%esp \n"
                 : "=&a"(removed), "+d"(function)
                 :
                 : "ecx", "esi", "edi", "cc", "memory");
    return removed;
}

class dll : public api_test {
protected:
    template <class Record>
    const Record* at(size_t address) const
    {
        return reinterpret_cast<const Record*>(reinterpret_cast<const char*>(module_) + address);
    }

    const IMAGE_NT_HEADERS32& headers() const
    {
        return *at<IMAGE_NT_HEADERS32>(static_cast<size_t>(at<IMAGE_DOS_HEADER>(0)->e_lfanew));
    }

    const IMAGE_DATA_DIRECTORY& directory(int entry) const { return headers().OptionalHeader.DataDirectory[entry]; }

    std::string path() const
    {
        std::string name(MAX_PATH, '\0');
        name.resize(GetModuleFileNameA(module_, name.data(), MAX_PATH));
        return name;
    }

    HMODULE module_ = GetModuleHandleA("zrskf.dll");
};

TEST_F(dll, exports_exactly_the_listed_names)
{
    const auto& exports = *at<IMAGE_EXPORT_DIRECTORY>(directory(IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress);
    std::set<std::string> names;
    for (const DWORD address : std::span(at<DWORD>(exports.AddressOfNames), exports.NumberOfNames))
        names.insert(at<char>(address));

    for (const export_row& row : export_table)
        EXPECT_EQ(names.erase(row.name), 1U) << row.name;
    EXPECT_EQ(names, std::set<std::string>());
    EXPECT_EQ(exports.NumberOfFunctions, std::size(export_table)) << "those without a name included";
}

// A __cdecl function leaves no trace of its arguments' size on the stack: only its header tells.
TEST_F(dll, each_export_keeps_its_calling_convention)
{
    for (const export_row& row : export_table) {
        void* const exported = reinterpret_cast<void*>(GetProcAddress(module_, row.name));
        ASSERT_NE(exported, nullptr) << row.name;

        const size_t removed = row.convention == "stdcall" ? row.argument_bytes : 0;
        EXPECT_EQ(bytes_removed_by(exported), removed) << row.name;
        EXPECT_EQ(bytes_removed_by(row.linked), removed) << row.name;
        EXPECT_EQ(row.declared_bytes, row.argument_bytes) << row.name;
    }
}

TEST_F(dll, imports_only_libraries_of_windows)
{
    const std::set<std::string> system_libraries{"advapi32.dll", "hid.dll",     "kernel32.dll", "msvcrt.dll",
                                                 "setupapi.dll", "shlwapi.dll", "user32.dll"};
    auto* import = at<IMAGE_IMPORT_DESCRIPTOR>(directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
    ASSERT_NE(import->Name, 0U);
    for (; import->Name != 0; ++import) {
        std::string name = at<char>(import->Name);
        EXPECT_TRUE(system_libraries.contains(CharLowerA(name.data()))) << name;
    }
}

TEST_F(dll, can_be_moved_and_has_no_executable_data)
{
    const WORD marks = headers().OptionalHeader.DllCharacteristics;
    EXPECT_TRUE(marks & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(marks & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    EXPECT_NE(directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0U);
}

TEST_F(dll, states_the_projects_version)
{
    bytes resource(GetFileVersionInfoSizeA(path().c_str(), nullptr));
    ASSERT_TRUE(GetFileVersionInfoA(path().c_str(), 0, resource.size(), resource.data()));

    void* text = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueA(resource.data(), R"(\StringFileInfo\040904B0\FileVersion)", &text, &size));
    EXPECT_STREQ(static_cast<const char*>(text), ZRSKF_VERSION);
}

TEST_F(dll, is_smaller_than_one_mebibyte)
{
    EXPECT_LT(std::filesystem::file_size(path()), 1U << 20);
}

} // namespace
} // namespace test
