// The player's own WAV reader on files the test writes, and the player on a real output where one
// exists.
#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "platform/audio/audio_player.h"
#include "platform/audio/wav_clip.h"

namespace {

// Builds small WAV files in memory and checks what the decoder makes of them: a clip with its
// duration and samples, or a sentence saying why it was refused. The two append helpers write
// little-endian fields, as RIFF requires on a host of either byte order, and wavBytes lays out a
// complete file from them. Tests pass those bytes, sometimes altered at the end, to decodeWavClip,
// or write them to a temporary folder for readWavClip and the system player. Both readers return a
// variant, so a test settles which alternative it holds before relying on it.
void wavAppend16(QByteArray& bytes, quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void wavAppend32(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// A RIFF file of `frames` frames of the given layout, every sample byte `fill`.
QByteArray wavBytes(quint16 tag, quint16 channels, quint32 rate, quint16 bits, quint32 frames, char fill = 0) {
    // Whole bytes per sample: 4 bits gives 0, so that layout, like one with no channels, has an
    // empty data chunk.
    const quint32 dataSize = frames * channels * (bits / 8);
    QByteArray bytes("RIFF");
    // Counts what follows this field: "WAVE", then the fmt, LIST and data chunks with their 8-byte
    // headers. LIST adds 2 for its body, the padding byte included.
    wavAppend32(bytes, 4 + 8 + 16 + 8 + 2 + 8 + dataSize);
    bytes.append("WAVE");
    bytes.append("fmt ");
    wavAppend32(bytes, 16);
    wavAppend16(bytes, tag);
    wavAppend16(bytes, channels);
    wavAppend32(bytes, rate);
    wavAppend32(bytes, rate * channels * (bits / 8));
    wavAppend16(bytes, quint16(channels * (bits / 8)));
    wavAppend16(bytes, bits);
    // An odd-sized chunk the reader must skip with its padding byte.
    bytes.append("LIST");
    // The declared size leaves out the padding byte, so a reader advancing by 1 would miss the
    // start of "data".
    wavAppend32(bytes, 1);
    bytes.append("xx", 2);
    bytes.append("data");
    wavAppend32(bytes, dataSize);
    bytes.append(QByteArray(qsizetype(dataSize), fill));
    return bytes;
}

TEST(WavClip, EverySupportedLayoutGivesItsDuration) {
    struct Case {
        quint16 tag;
        quint16 channels;
        quint32 rate;
        quint16 bits;
        quint32 frames;
        double seconds;
    };
    // Seconds are frames divided by rate, whatever the channels or width: 12000 frames at 48000
    // give 0.25.
    for (const Case& item : {Case{1, 1, 8000, 8, 4000, 0.5}, Case{1, 2, 16000, 16, 16000, 1.0},
                             Case{1, 1, 48000, 24, 12000, 0.25}, Case{1, 1, 8000, 32, 8000, 1.0},
                             Case{3, 1, 8000, 32, 2000, 0.25}, Case{3, 2, 8000, 64, 8000, 1.0}}) {
        const auto read = decodeWavClip(wavBytes(item.tag, item.channels, item.rate, item.bits, item.frames));
        // The refusal is streamed only when the assertion fails; std::get would throw on a clip.
        ASSERT_TRUE(std::holds_alternative<WavClip>(read)) << item.bits << " bits: " << std::get<QString>(read).toStdString();
        EXPECT_DOUBLE_EQ(std::get<WavClip>(read).duration(), item.seconds) << item.bits;
    }
}

TEST(WavClip, SamplesAreScaledToPlusMinusOne) {
    QByteArray bytes = wavBytes(1, 1, 8000, 16, 2);
    // Removes both 2-byte samples; the two appended below restore the length the header declares.
    bytes.chop(4);
    wavAppend16(bytes, 0x8000);  // the most negative 16-bit sample
    wavAppend16(bytes, 0x4000);
    const WavClip clip = std::get<WavClip>(decodeWavClip(bytes));
    EXPECT_EQ(clip.samples, (QList<float>{-1.0f, 0.5f}));

    QByteArray wide = wavBytes(1, 1, 8000, 24, 1);
    wide.chop(3);
    // The explicit length keeps the zero bytes. Little-endian, they read 0xC00000, or -4194304 /
    // 8388608.
    wide.append("\x00\x00\xC0", 3);  // -0.5 in 24 bits
    EXPECT_EQ(std::get<WavClip>(decodeWavClip(wide)).samples, QList<float>{-0.5f});
}

TEST(WavClip, TruncatedOtherAndUnsupportedFilesAreRefusedWithASentence) {
    QByteArray truncated = wavBytes(1, 1, 8000, 16, 100);
    // The data chunk still declares 200 bytes, but 190 remain.
    truncated.chop(10);
    const QList<std::pair<QByteArray, QString>> cases{
        {truncated, "the clip's file is cut short."},
        {QByteArray("ID3\x04 not a wave at all"), "the clip is not a WAV file."},
        {QByteArray(), "the clip is not a WAV file."},
        {wavBytes(2, 1, 8000, 4, 10), "the clip's sample format (2, 4 bits) is not supported."},
        {wavBytes(1, 0, 8000, 16, 10), "the clip's channel count or sample rate is out of range."},
    };
    for (const auto& [bytes, sentence] : cases) {
        const auto read = decodeWavClip(bytes);
        ASSERT_TRUE(std::holds_alternative<QString>(read)) << sentence.toStdString();
        EXPECT_EQ(std::get<QString>(read), sentence);
    }
}

TEST(WavClip, TheClipOutlivesItsFileDeletedRightAfterOpening) {
    QTemporaryDir folder;
    const QString path = folder.filePath("clip.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wavBytes(1, 1, 8000, 16, 8000));
    file.close();
    const auto read = readWavClip(path);
    // Removed before the result is examined, so the clip has to hold its own samples.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(std::holds_alternative<WavClip>(read));
    EXPECT_DOUBLE_EQ(std::get<WavClip>(read).duration(), 1.0);
    EXPECT_EQ(std::get<QString>(readWavClip(folder.filePath("gone.wav"))), "the clip's file could not be read.");
    EXPECT_TRUE(std::holds_alternative<QString>(readWavClip(folder.path()))) << "a folder is no clip";
}

TEST(QtAudioPlayer, PlaysAClipOnTheDefaultOutputOrSaysThereIsNone) {
    QTemporaryDir folder;
    const QString path = folder.filePath("clip.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wavBytes(1, 1, 8000, 16, 800));
    file.close();
    std::unique_ptr<AudioPlayer> player = makeSystemAudioPlayer();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The player receives the file's bytes, not its path.
    const std::optional<QString> failure = player->open(file.readAll());
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        EXPECT_EQ(failure, "no sound output device is available.");
        EXPECT_EQ(player->duration(), 0.0);
        return;
    }
    ASSERT_EQ(failure, std::nullopt);
    ASSERT_TRUE(QFile::remove(path));
    // 800 frames at 8000 per second.
    EXPECT_DOUBLE_EQ(player->duration(), 0.1);
    player->play();
    player->stop();
}

}  // namespace
