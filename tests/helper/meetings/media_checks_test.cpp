// The checks that decide what may be written into the media transfers folder and which route a
// review clip comes from: media ids, content signatures against declared types, the declared type
// of a content-type header, extensions, failure states and the review audio route.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frame/helper_error.h"
#include "meetings/audio/media_fetch_command.h"
#include "context/media_id.h"
#include "meetings/audio/media_transfers.h"
#include "meetings/audio/review_audio_commands.h"

namespace {

const std::string mediaPNGSignature("\x89PNG\r\n\x1A\n", 8);

TEST(MediaChecks, MediaIDIsMUnderscoreAndTwentyFourLowerCaseHexDigits) {
    const std::pair<std::string, bool> cases[] = {
        {"m_0123456789abcdef01234567", true},
        {"m_0123456789ABCDEF01234567", false},
        {"m_0123456789abcdef0123456", false},
        {"m_0123456789abcdef012345678", false},
        {"n_0123456789abcdef01234567", false},
        {"m_0123456789abcdeg01234567", false},
        {"m_0123456789abcdef0123456/", false},
        {"", false},
    };
    for (const auto& [id, valid] : cases) EXPECT_EQ(validMediaID(id), valid) << id;
}

TEST(MediaChecks, ImageTypeComesFromTheLeadingSignatureWithJPEGFirst) {
    EXPECT_EQ(imageMIME(std::string("\xFF\xD8\xFF\x00", 4)), "image/jpeg");
    EXPECT_EQ(imageMIME(mediaPNGSignature), "image/png");
    EXPECT_EQ(imageMIME("not-an-image"), std::nullopt);
    EXPECT_EQ(imageMIME(mediaPNGSignature.substr(0, 7)), std::nullopt);
    EXPECT_EQ(imageMIME("\xFF\xD8"), std::nullopt);
}

TEST(MediaChecks, DeclaredTypeIsAcceptedOnlyWhenTheBytesMatchIt) {
    const std::string jpeg("\xFF\xD8\xFF\xE0", 4);
    const std::string movie = std::string("\x00\x00\x00\x18", 4) + "ftypqt  ";
    struct Case {
        std::string bytes;
        std::string declared;
        bool accepted;
    };
    const Case cases[] = {
        {jpeg, "image/jpeg", true},
        {jpeg, "image/png", false},
        {mediaPNGSignature, "image/png", true},
        {"", "image/jpeg", false},
        {movie, "video/quicktime", true},
        {movie, "video/mp4", true},
        {movie.substr(0, 7), "video/mp4", false},
        {movie.substr(0, 7), "video/quicktime", false},
        {"%PDF-1.7", "application/pdf", true},
        {"%PDF", "application/pdf", false},
        {std::string("\x4D\x5A\x90\x00", 4), "application/pdf", false},
        {"id,name\n1,ok", "text/csv", true},
        {"# Notes", "text/markdown", true},
        {"{\"not\": parsed", "application/json", true},
        {"\xFF\xFE\xFF", "text/plain", false},
        {"plain", "text/html", false},
        {jpeg, "IMAGE/JPEG", false},
    };
    for (const Case& c : cases) {
        const auto verified = verifiedMediaMIME(c.bytes, c.declared);
        EXPECT_EQ(verified, c.accepted ? std::optional<std::string>(c.declared) : std::nullopt) << c.declared;
    }
}

TEST(MediaChecks, DeclaredTypeIsTheFirstLowerCasedPieceOfTheHeaderWithBlanksKept) {
    EXPECT_EQ(declaredMediaType("Image/PNG; charset=binary"), "image/png");
    EXPECT_EQ(declaredMediaType(";;image/png;x"), "image/png");
    EXPECT_EQ(declaredMediaType(" image/png"), " image/png");
    EXPECT_EQ(declaredMediaType(";;"), std::nullopt);
    EXPECT_EQ(declaredMediaType(""), std::nullopt);
}

TEST(MediaChecks, ExtensionsFollowTheAcceptedTypeAndDefaultToJPG) {
    const std::pair<std::string, std::string> cases[] = {
        {"image/jpeg", "jpg"}, {"image/png", "png"},       {"video/mp4", "mp4"},  {"video/quicktime", "mov"},
        {"application/pdf", "pdf"}, {"text/plain", "txt"}, {"text/markdown", "md"}, {"text/csv", "csv"},
        {"application/json", "json"}, {"audio/wav", "jpg"},
    };
    for (const auto& [mime, extension] : cases) EXPECT_EQ(mediaFileExtension(mime), extension) << mime;
}

TEST(MediaChecks, FailureStatesByStatus) {
    const std::pair<int, std::string> cases[] = {
        {401, "unauthorized"}, {403, "unauthorized"}, {404, "missing"},
        {410, "expired"},      {500, "unavailable"},  {413, "unavailable"},
    };
    for (const auto& [status, state] : cases) EXPECT_EQ(mediaState(status), state) << status;
}

TEST(MediaChecks, ReviewAudioRouteFollowsSpeakerThenChunkThenHeldSample) {
    const std::pair<Arguments, std::string> cases[] = {
        {{"review-audio", "--session", "meeting_1", "--ext-chunk", "5"}, "/api/voice/ext-audio/meeting_1/sample?chunk=5"},
        {{"review-audio", "--session", "meeting_1"}, "/api/voice/ext-audio/meeting_1/sample"},
        {{"review-audio", "--session", "meeting_1", "--chunk", "7"}, "/api/meeting/meeting_1/audio/7"},
        {{"review-audio", "--session", "meeting_1", "--chunk", "7", "--ext-chunk", "5"}, "/api/meeting/meeting_1/audio/7"},
        {{"review-audio", "--session", "meeting_1", "--ext-chunk", "-1"}, "/api/voice/ext-audio/meeting_1/sample"},
        {{"review-audio", "--session", "meeting_1", "--chunk", "abc", "--ext-chunk", "+3"},
         "/api/voice/ext-audio/meeting_1/sample?chunk=3"},
        {{"review-audio", "--session", "a:b:c", "--chunk", "007"}, "/api/meeting/a%3Ab%3Ac/audio/7"},
        {{"review-audio", "--speaker", "Ana Lima", "--session", "meeting_1"}, "/api/voice/profiles/Ana%20Lima/sample"},
        {{"review-audio", "--speaker", "a-b_c./é"}, "/api/voice/profiles/a%2Db%5Fc%2E%2F%C3%A9/sample"},
        {{"review-audio", "--speaker", "", "--session", "meeting_1"}, "/api/voice/ext-audio/meeting_1/sample"},
    };
    for (const auto& [args, route] : cases) EXPECT_EQ(reviewAudioRoute(CommandArguments(args)), route) << args.back();
}

TEST(MediaChecks, ReviewAudioRouteRefusesMissingSessionsAndUnreadableSpeakers) {
    const std::pair<Arguments, std::string> cases[] = {
        {{"review-audio", "--ext-chunk", "5"}, "--speaker, or --session with an optional --chunk or --ext-chunk, is required"},
        {{"review-audio", "--session", "m/1"}, "--speaker, or --session with an optional --chunk or --ext-chunk, is required"},
        {{"review-audio", "--session", "--chunk", "1"},
         "--speaker, or --session with an optional --chunk or --ext-chunk, is required"},
        {{"review-audio", "--speaker", "\xC3"}, "Invalid speaker"},
    };
    for (const auto& [args, message] : cases) {
        try {
            reviewAudioRoute(CommandArguments(args));
            ADD_FAILURE() << "accepted " << args.back();
        } catch (const HelperError& error) {
            EXPECT_EQ(error.description(), message);
        }
    }
}

}  // namespace
