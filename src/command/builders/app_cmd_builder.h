#pragma once

#include "command/builders/cmd_builder.h"

namespace zrskf {

// Applications, containers, certificates, files and random numbers.
struct app_cmd_builder : cmd_builder {
    static constexpr u32 delete_timeout_ms = 10000;
    static constexpr size_t crypt_file_area = 256;

    static apdu_holder GenRandom(u8 purpose, size_t count)
    {
        return command("GenRandom", {0x80, 0x50, purpose, 0x00}).le(count).secret();
    }

    static apdu_holder CreateApplication(byte_view record)
    {
        return command("CreateApplication", {0x80, 0x20, 0x00, 0x00}).data(record).secret();
    }

    static apdu_holder UpdateApplication(u16 app_id, byte_view record)
    {
        return command("UpdateApplication", {0xC0, 0x62, 0x00, 0x00}).data(about(app_id, 1024).bytes(record)).secret();
    }

    static apdu_holder EnumApplication() { return command("EnumApplication", {0x80, 0x22, 0x00, 0x00}).le(any_length); }

    static apdu_holder DeleteApplication(std::string_view name)
    {
        return command("DeleteApplication", {0x80, 0x24, 0x00, 0x00}).data(bytes_of(name)).timeout(delete_timeout_ms);
    }

    static apdu_holder OpenApplication(std::string_view name)
    {
        return command("OpenApplication", {0x80, 0x26, 0x00, 0x00}).data(bytes_of(name)).le(10);
    }

    static apdu_holder CloseApplication(u16 app_id)
    {
        return command("CloseApplication", {0x80, 0x28, 0x00, 0x00}).data(about(app_id));
    }

    static apdu_holder GetAppExtenedInfo(u16 app_id)
    {
        return command("GetAppExtenedInfo", {0xC0, 0x60, 0x00, 0x00}).data(about(app_id)).le(any_length);
    }

    static apdu_holder CreateContainer(u16 app_id, std::string_view name)
    {
        return command("CreateContainer", {0x80, 0x40, 0x00, 0x00}).data(about(app_id).text(name), long_name).le(2);
    }

    static apdu_holder OpenContainer(u16 app_id, std::string_view name)
    {
        return command("OpenContainer", {0x80, 0x42, 0x00, 0x00}).data(about(app_id).text(name), long_name).le(2);
    }

    static apdu_holder CloseContainer(cont_address container)
    {
        return command("CloseContainer", {0x80, 0x44, 0x00, 0x00}).data(about(container));
    }

    // No Le, although the token answers with data.
    static apdu_holder EnumContainers(u16 app_id)
    {
        return command("EnumContainers", {0x80, 0x46, 0x00, 0x00}).data(about(app_id));
    }

    static apdu_holder DeleteContainer(u16 app_id, std::string_view name)
    {
        return command("DeleteContainer", {0x80, 0x48, 0x00, 0x00}).data(about(app_id).text(name), long_name);
    }

    static apdu_holder GetContainerInfo(u16 app_id, std::string_view name)
    {
        return command("GetContainerInfo", {0x80, 0x4A, 0x00, 0x00}).data(about(app_id).text(name), long_name).le(11);
    }

    static apdu_holder GetContainerName(cont_address container)
    {
        return command("GetContainerName", {0xC0, 0x74, 0x00, 0x00}).data(about(container)).le(any_length);
    }

    static apdu_holder ImportCertificate(cont_address container, u8 kind, size_t total_size)
    {
        return command("ImportCertificate", {0x80, 0x4C, 0x00, 0x00}).data(about(container).u8(kind).u32(total_size));
    }

    static apdu_holder ExportCertificate(cont_address container, u8 kind)
    {
        return command("ExportCertificate", {0x80, 0x4E, kind, 0x00}).data(about(container)).le(any_length);
    }

    static apdu_holder SetContainerExtInfo(cont_address container, u16 selector, byte_view data)
    {
        return command("SetContainerExtInfo", {0xC0, 0x70, selector})
            .data(about(container, byte_writer::unlimited).bytes(data));
    }

    static apdu_holder GetContainerExtInfo(cont_address container, u16 selector, size_t length)
    {
        return command("GetContainerExtInfo", {0xC0, 0x72, selector}).data(about(container)).le(length);
    }

    static apdu_holder CreateFile(u16 app_id, byte_view record)
    {
        return command("CreateFile", {0x80, 0x30, app_id}).data(record);
    }

    static apdu_holder DeleteFile(u16 app_id, std::string_view name)
    {
        return command("DeleteFile", {0x80, 0x32, app_id}).data(bytes_of(name)).timeout(delete_timeout_ms);
    }

    static apdu_holder EnumFiles(u16 app_id) { return command("EnumFiles", {0x80, 0x34, app_id}).le(any_length); }

    static apdu_holder GetFileInfo(u16 app_id, std::string_view name)
    {
        return command("GetFileInfo", {0x80, 0x36, app_id}).data(bytes_of(name)).le(12);
    }

    static apdu_holder ReadFile(u16 app_id, u16 offset, size_t length, std::string_view name)
    {
        return command("ReadFile", {0x80, 0x38, 0x00, 0x00})
            .data(file_range(app_id, offset, length, name, small_area), long_name)
            .le(length)
            .secret();
    }

    static apdu_holder WriteFile(u16 app_id, u16 offset, std::string_view name, byte_view data)
    {
        byte_writer fields = about(app_id, small_area + data.size());
        fields.u16(offset).u16(name.size()).text(name).u16(data.size()).bytes(data);
        return command("WriteFile", {0x80, 0x3A, 0x00, 0x00}).data(fields, long_name).secret();
    }

    static apdu_holder SetFileInfo(u16 app_id, byte_view data)
    {
        return command("SetFileInfo", {0xC0, 0x50, app_id}).data(data);
    }

    static apdu_holder SetqFSCursor(u16 position) { return command("SetqFSCursor", {0xC0, 0x52, position}); }

    static apdu_holder CryptReadFile(key_address key, u16 offset, size_t length, std::string_view name, bool last)
    {
        byte_writer fields = file_range(key.container.app_id, offset, length, name, crypt_file_area);
        fields.bytes(about(key).view());
        return command("CryptReadFile", {0xC0, 0x54, last, 0x00}).data(fields, long_name).le(length);
    }

    static apdu_holder CryptWriteFile(key_address key, u16 offset, std::string_view name, byte_view data, bool last)
    {
        byte_writer fields = about(key.container.app_id, crypt_file_area + data.size());
        fields.u16(offset).u16(name.size()).text(name).u16(data.size()).bytes(about(key).view()).bytes(data);
        return command("CryptWriteFile", {0xC0, 0x56, last, 0x00}).data(fields, long_name);
    }
};

} // namespace zrskf
