/*
 * Checks that a media type declared for some bytes is accepted only when the bytes bear it out,
 * and that an accepted type comes back as declared. Two short fragments, one QuickTime and one
 * JPEG, are tried under a fitting type and under a foreign one, so acceptance and refusal are
 * tested on the same bytes. Text types and empty input have cases of their own.
 */
#include <string>

#include "meetings/audio/media_transfers.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"

void mediaVerificationChecks(SelfTestRun& run) {
    // A file-type box of the QuickTime brand; the box size is larger than the fragment on purpose.
    const std::string quickTime(
        "\x00\x00\x00\x14"
        "ftyp"
        "qt  ",
        12);
    run.expect([&] { return verifiedMediaMIME(quickTime, "video/quicktime") == "video/quicktime"; },
               "a real QuickTime container must verify");
    // The same bytes pass under a second type, and the answer is the declared type rather than one
    // fixed by the brand.
    run.expect([&] { return verifiedMediaMIME(quickTime, "video/mp4") == "video/mp4"; },
               "ISO base media covers mp4 as well");
    run.expect([] { return mediaFileExtension("video/quicktime") == "mov"; },
               "LaunchServices routes on the extension; a .mov written as .jpg opens in an image viewer");

    // The explicit length keeps the zero bytes; from the literal alone the string would end after
    // four bytes.
    const std::string jpegStart("\xFF\xD8\xFF\xE0\x00\x00\x00\x00", 8);
    run.expect([&] { return verifiedMediaMIME(jpegStart, "image/jpeg") == "image/jpeg"; },
               "images must keep verifying exactly as before");
    run.expect([&] { return !verifiedMediaMIME(quickTime, "image/png"); },
               "a container declared as a PNG must still be refused");
    run.expect([&] { return !verifiedMediaMIME(jpegStart, "video/quicktime"); },
               "a JPEG declared as video must still be refused");
    run.expect([] { return !verifiedMediaMIME(std::string("MZ\x90\x00", 4), "application/pdf"); },
               "a non-PDF declared as PDF must be refused");
    run.expect([] { return verifiedMediaMIME("id,name\n1,ok", "text/csv") == "text/csv"; },
               "text has no magic bytes and is verified by decoding");
    // The byte FF cannot occur anywhere in valid UTF-8, so decoding fails at the first byte.
    run.expect([] { return !verifiedMediaMIME("\xFF\xFE\xFF", "text/plain"); },
               "bytes that are not valid UTF-8 must not pass as text");
    run.expect([] { return !verifiedMediaMIME("", "image/jpeg"); }, "empty bytes never verify");
}
