#include "command/status_words.h"

namespace zrskf {

u32 g_w = sw::ok;

ULONG skf_error_from_sw(u32 word)
{
    switch (word) {
    case 0x9000: return SAR_OK;
    case 0x6581: return SAR_UNKNOWNERR;
    case 0x6700: return SAR_INDATALENERR;
    case 0x6982: return SAR_USER_NOT_LOGGED_IN;
    case 0x6983: return SAR_PIN_LOCKED;
    case 0x6984: return SAR_INDATAERR;
    case 0x6A80: return SAR_INVALIDPARAMERR;
    case 0x6A84: return SAR_NO_ROOM;
    case 0x6A86: return SAR_UNKNOWNERR;
    case 0x6A88: return SAR_APPLICATION_NOT_EXISTS;
    case 0x6A89: return SAR_APPLICATION_EXISTS;
    case 0x6A8B: return SAR_APPLICATION_NOT_EXISTS;
    case 0x6A8C: return SAR_KEYNOTFOUNTERR;
    case 0x6A91: return SAR_EX_CONTAINER_NOT_EXISTS;
    case 0x6A92: return SAR_FILE_ALREADY_EXIST;
    case 0x6A93: return SAR_FILE_NOT_EXIST;
    case 0x6A94: return SAR_EX_CONTAINER_NOT_EXISTS;
    case 0x6A95: return SAR_KEYNOTFOUNTERR;
    case 0x6A96: return SAR_CERTNOTFOUNTERR;
    case 0x6A98: return SAR_HASHNOTEQUALERR;
    case 0x6A9A: return SAR_EX_SW_6A9A;
    case 0x6B00: return SAR_EX_WRONG_P1P2;
    case 0x6E00: return SAR_UNKNOWNERR;
    case 0x6E01: return SAR_BUFFER_TOO_SMALL;
    case 0x6E02: return SAR_EX_SW_6E02;
    case 0x6F01: return SAR_EX_WAITING;
    case 0x6F02: return SAR_EX_CANCELLED;
    case 0x6F09: return SAR_EX_SW_6F09;
    case 0x6F0A: return SAR_EX_SW_6F0A;
    case 0x6F0B: return SAR_EX_SW_6F0B;
    case 0x6F0C: return SAR_EX_CANCELLED;
    case 0x6F0D: return SAR_EX_WAITING;
    default: return word;
    }
}

ULONG error_of(exec_result result)
{
    switch (result.kind()) {
    case exec_result::done: return SAR_OK;
    case exec_result::data_too_long: return SAR_INDATALENERR;
    case exec_result::name_too_long: return SAR_NAMELENERR;
    case exec_result::pin_too_long: return SAR_PIN_LEN_RANGE;
    case exec_result::channel_failed:
    case exec_result::refused:
        // A token can refuse with the word 0x0000.
        if (const ULONG error = skf_error_from_sw(result.word())) return error;
        break;
    case exec_result::bad_length:
    case exec_result::contradicted: break;
    }
    return SAR_FAIL;
}

} // namespace zrskf
