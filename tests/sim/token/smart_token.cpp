/*
 * Plays the token as a whole: an encoded command goes in, and the answer data with a two-byte
 * status comes out. answer() takes the mutex and calls execute(), which parses the command, joins
 * the pieces of a chain, finds the table row and runs its handler on the shared state. chain_ and
 * previous_header_ carry over what one command leaves for the next. The other methods work beside
 * the commands, for high-speed transfers, loss of power and the finger sensor, under the same
 * mutex.
 */
#include "tests/sim/token/smart_token.h"

#include "tests/sim/token/commands.h"

#include <utility>

namespace sim {
namespace {

using namespace chip;

constexpr u8 chaining_bit = 0x10;
constexpr std::size_t high_speed_unit = 512;
constexpr u32 unstated_high_speed_size = 1024;

struct apdu {
    u8 cla, ins, p1, p2;
    form shape = form::bare;
    bytes data{};
    u16 le = 0;
    bool more_follows = false;
};

apdu parse(const bytes& encoded)
{
    reader in(encoded);
    apdu parsed{in.byte(), in.byte(), in.byte(), in.byte()};
    parsed.more_follows = parsed.cla & chaining_bit;
    // Cleared so that the pieces of a chain and its last command have equal headers and match the
    // same row: 0xD0 becomes 0xC0 with more_follows set.
    parsed.cla &= static_cast<u8>(~chaining_bit);
    if (in.left() == 0) return parsed;

    require(in.byte() == 0, sw::wrong_length);
    parsed.shape = form::le;
    // Two bytes are Le alone, while more start with the length of the data. With 4 bytes of data,
    // 6 left here means form::data and 8 means form::data_le.
    if (in.left() > 2) {
        parsed.data = in.take(in.be16());
        require(!parsed.data.empty(), sw::wrong_length);
        parsed.shape = in.left() == 0 ? form::data : form::data_le;
    }
    if (parsed.shape != form::data) parsed.le = in.be16();
    require(in.left() == 0, sw::wrong_length);
    return parsed;
}

bool has_shape(const apdu& sent, const command& row)
{
    // A chained row accepts a piece and the last command alike. Other rows refuse a command that
    // announces more.
    if (row.shape == form::chained) return sent.shape == form::data;
    return sent.shape == row.shape && row.le.has(sent.le) && !sent.more_follows;
}

// The refusal says how near the nearest row came.
const command& find_command(const apdu& sent, const token_options& options)
{
    // Moves one way, from unknown command through wrong parameters to wrong length. A later row
    // that matches less does not set it back.
    u16 status = sw::unknown_command;
    for (const command_table& table :
         {device_commands, application_commands, pin_commands, container_commands, file_commands, session_key_commands,
          cipher_commands, digest_commands, rsa_commands, sm2_commands,
          options.fingerprint_reader ? finger_commands : command_table()}) {
        for (const command& row : table) {
            if (row.cla != sent.cla || row.ins != sent.ins) continue;
            if (status == sw::unknown_command) status = sw::wrong_p1_p2;
            if (!row.p1.has(sent.p1) || !row.p2.has(sent.p2)) continue;
            if (has_shape(sent, row)) return row;
            status = sw::wrong_length;
        }
    }
    throw refusal{status};
}

} // namespace

smart_token::smart_token(options chosen) : state_(std::move(chosen))
{
    start_libgcrypt();
}

// Whatever a command throws ends here: a refusal turns into its status, anything else into
// internal_error, both without data.
bytes smart_token::answer(const bytes& command)
{
    const std::lock_guard lock(mutex_);
    try {
        return execute(command);
    } catch (const refusal& refused) {
        return be16(refused.status);
    } catch (...) {
        return be16(sw::internal_error);
    }
}

bytes smart_token::execute(const bytes& encoded)
{
    // A chain, and a list in parts, go on only while the same command is repeated and accepted.
    std::optional<open_chain> chain = std::exchange(chain_, std::nullopt);
    // Both members are emptied before parse() can throw and filled again only on success, so after
    // a refusal the next command starts afresh.
    const bytes previous_header = std::exchange(previous_header_, {});
    const apdu sent = parse(encoded);
    const bytes header = {sent.cla, sent.ins, sent.p1, sent.p2};
    if (header != previous_header) {
        chain.reset();
        state_.ram.list_position = 0;
    }

    const command& row = find_command(sent, state_.options);
    // The limit applies to the single piece, not to the joined data.
    require(sent.data.size() <= state_.data_limit(), sw::wrong_length);
    // first_piece_size is set when a chain starts and later pieces leave it alone. The loading of
    // an external RSA pair depends on it.
    if (!chain) chain = open_chain{{}, sent.data.size()};
    append(chain->data, sent.data);

    reply result;
    if (sent.more_follows) {
        chain_ = std::move(chain);
    } else {
        request in{reader(chain->data), sent.p1, sent.p2, sent.le, chain->first_piece_size};
        result = row.handler(state_, in);
        // Checked here for the handlers, which can therefore ignore bytes they did not expect.
        require(in.left() == 0, sw::wrong_length);
    }
    previous_header_ = header;
    return join(result.data, be16(result.status));
}

std::optional<std::uint32_t> smart_token::high_speed_size()
{
    const std::lock_guard lock(mutex_);
    return state_.options.high_speed_size;
}

void smart_token::set_high_speed_mode(bool on)
{
    const std::lock_guard lock(mutex_);
    state_.ram.high_speed_mode = on;
}

std::optional<bytes> smart_token::high_speed_transfer(std::uint32_t algorithm, bool encrypt, const bytes& data)
{
    const std::lock_guard lock(mutex_);
    const std::optional<u32> stated = state_.options.high_speed_size;
    if (!stated) return std::nullopt;
    const u32 size = *stated ? *stated : unstated_high_speed_size;
    // Whole units count: a size of 1300 allows 1300 / 512 = 2 units, or 1024 bytes. A stated size
    // of 0 is taken as 1024 above.
    if (data.size() > size / high_speed_unit * high_speed_unit) return std::nullopt;
    try {
        // A failure gives the same empty result as too much data or a token without high-speed
        // transfers, so the caller cannot tell them apart.
        return run_high_speed(state_, algorithm, encrypt ? direction::encrypt : direction::decrypt, data);
    } catch (...) {
        return std::nullopt;
    }
}

void smart_token::power_off()
{
    const std::lock_guard lock(mutex_);
    // Session keys and the external pair go with ram. The applications stay but are logged out,
    // and the sensor's queued presses are kept.
    state_.ram = {};
    for (application& app : state_.applications)
        app.log_out();
    // Otherwise pieces sent before the loss of power would be joined to the next command with the
    // same header.
    chain_.reset();
}

void smart_token::press_finger(int print, unsigned times)
{
    const std::lock_guard lock(mutex_);
    // Presses queue up behind those already there, whereas keep_sensor_busy() replaces the earlier
    // count.
    state_.sensor.presses.insert(state_.sensor.presses.end(), times, print);
}

void smart_token::keep_sensor_busy(unsigned polls)
{
    const std::lock_guard lock(mutex_);
    state_.sensor.busy_polls = polls;
}

bool smart_token::waits_for_finger() const
{
    const std::lock_guard lock(mutex_);
    const auto now = state_.ram.capture.now;
    return now == finger_capture::stage::enrolling || now == finger_capture::stage::verifying;
}

} // namespace sim
