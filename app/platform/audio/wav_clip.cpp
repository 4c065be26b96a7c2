/*
 * Turns the bytes of a WAV file into interleaved float samples. The file reader hands its bounded
 * read to the decoder, which walks the RIFF chunks in file order, checks the format chunk and uses
 * it to convert the first data chunk it meets. A failure comes back as a sentence in place of the
 * clip, so a caller first looks at which of the two the variant holds.
 */
#include "platform/audio/wav_clip.h"

#include <QtEndian>
#include <cstring>
#include <optional>

#include "models/storage/bounded_file.h"

namespace {

constexpr quint16 wavFormatPcm = 1;
constexpr quint16 wavFormatFloat = 3;
constexpr quint16 wavFormatExtensible = 0xFFFE;

const QString wavNotWavText = QStringLiteral("the clip is not a WAV file.");
const QString wavTruncatedText = QStringLiteral("the clip's file is cut short.");

struct WavFormat {
    quint16 tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
};

quint16 wavU16(const char* at) { return qFromLittleEndian<quint16>(at); }
quint32 wavU32(const char* at) { return qFromLittleEndian<quint32>(at); }

// The caller has already checked that `size` bytes lie within the file, so only the length of the
// fields read here is tested.
std::variant<WavFormat, QString> wavFormat(const char* body, quint32 size) {
    if (size < 16) return wavTruncatedText;
    WavFormat format;
    format.tag = wavU16(body);
    format.channels = wavU16(body + 2);
    // A rate above the range of int turns negative here and fails the range check below.
    format.sampleRate = int(wavU32(body + 4));
    format.bits = wavU16(body + 14);
    // The extensible form names its real format in the first two bytes of its sub-format.
    if (format.tag == wavFormatExtensible) {
        // The sub-format starts at byte 24, so its two-byte tag needs 26 bytes.
        if (size < 26) return wavTruncatedText;
        format.tag = wavU16(body + 24);
    }
    const bool pcm = format.tag == wavFormatPcm && (format.bits == 8 || format.bits == 16 || format.bits == 24 ||
                                                    format.bits == 32);
    const bool floating = format.tag == wavFormatFloat && (format.bits == 32 || format.bits == 64);
    if (!pcm && !floating)
        return QStringLiteral("the clip's sample format (%1, %2 bits) is not supported.")
            .arg(format.tag)
            .arg(format.bits);
    // At least one channel, with the bit depths let through above, keeps the frame size that
    // decodeWavClip divides by above zero.
    if (format.channels < 1 || format.channels > 8 || format.sampleRate < 1 || format.sampleRate > 384000)
        return QStringLiteral("the clip's channel count or sample rate is out of range.");
    return format;
}

float wavSample(const WavFormat& format, const char* at) {
    if (format.tag == wavFormatFloat) {
        if (format.bits == 64) {
            double value;
            std::memcpy(&value, at, sizeof value);
            return float(qFromLittleEndian(value));
        }
        float value;
        // Copied rather than cast, as a sample may lie at an address not aligned for its type.
        std::memcpy(&value, at, sizeof value);
        return qFromLittleEndian(value);
    }
    switch (format.bits) {
    // Samples of 8 bits are unsigned around 128: 0 becomes -1, 128 becomes 0.
    case 8: return (float(quint8(*at)) - 128.0f) / 128.0f;
    case 16: return float(qFromLittleEndian<qint16>(at)) / 32768.0f;
    case 24: {
        // The three bytes fill the top of the word so that the shift back carries the sign down:
        // FF FF FF becomes FFFFFF00, then -1.
        const qint32 value = qint32(quint32(quint8(at[0])) << 8 | quint32(quint8(at[1])) << 16 |
                                    quint32(quint8(at[2])) << 24) >> 8;
        return float(value) / 8388608.0f;
    }
    default: return float(double(qFromLittleEndian<qint32>(at)) / 2147483648.0);
    }
}

}  // namespace

std::variant<WavClip, QString> decodeWavClip(const QByteArray& bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return wavNotWavText;
    std::optional<WavFormat> format;
    qsizetype offset = 12;
    while (offset + 8 <= bytes.size()) {
        const char* header = bytes.constData() + offset;
        const QByteArray id(header, 4);
        const quint32 size = wavU32(header + 4);
        const qsizetype body = offset + 8;
        // Compared with the bytes that remain, so a huge size cannot overflow a sum.
        if (qint64(size) > bytes.size() - body) return wavTruncatedText;
        if (id == "fmt ") {
            std::variant<WavFormat, QString> read = wavFormat(bytes.constData() + body, size);
            if (const QString* failure = std::get_if<QString>(&read)) return *failure;
            format = std::get<WavFormat>(read);
        } else if (id == "data") {
            if (!format) return wavNotWavText;
            const qsizetype frameBytes = qsizetype(format->bits / 8) * format->channels;
            WavClip clip{format->sampleRate, format->channels, {}};
            // The division drops an incomplete last frame: 10 bytes of 16-bit stereo hold 2 whole
            // frames of 4 bytes, so 4 samples.
            const qsizetype count = qsizetype(size) / frameBytes * format->channels;
            clip.samples.reserve(count);
            const qsizetype sampleBytes = format->bits / 8;
            for (qsizetype index = 0; index < count; ++index)
                clip.samples.append(wavSample(*format, bytes.constData() + body + index * sampleBytes));
            return clip;
        }
        // Chunks are padded to an even length.
        offset = body + qsizetype(size) + (size & 1);
    }
    // No data chunk was met: after a valid format the file counts as cut short, without one as no
    // WAV.
    return format ? wavTruncatedText : wavNotWavText;
}

std::variant<WavClip, QString> readWavClip(const QString& path) {
    const std::optional<QByteArray> bytes = readBoundedRegularFile(path, wavMaxFileBytes);
    if (!bytes) return QStringLiteral("the clip's file could not be read.");
    return decodeWavClip(*bytes);
}
