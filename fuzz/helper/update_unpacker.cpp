// The update archive unpacker on any archive bytes: it unpacks or refuses with the update's own
// error, and either way nothing lands outside the extract folder, no link inside it leads out, and
// no device, FIFO or socket is made.

#include <string>

#include "frame/helper_error.h"
#include "fuzz_scratch.h"
#include "fuzz_target.h"
#include "updates/update_unpacking.h"

namespace fs = std::filesystem;

namespace {

// Where the link leads, resolved; links that lead round in a circle (which resolve nowhere) are
// judged by their own text.
bool staysInsideUnpackFolder(const fs::path& link, const fs::path& folder) {
    const fs::path root = fs::canonical(folder);
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(link, error);
    if (error) resolved = (fs::canonical(link.parent_path()) / fs::read_symlink(link)).lexically_normal();
    return resolved == root || resolved.string().starts_with(root.string() + "/");
}

}  // namespace

KIV_FUZZ_TARGET(update_unpacker) {
    const fs::path scratch = kiv_fuzz::freshScratchFolder();
    const fs::path archive = kiv_fuzz::writeScratchFile(scratch, "update.tar.gz", bytes);
    const fs::path extract = scratch / "extract";
    fs::create_directory(extract);
    try {
        unpackUpdateArchive(archive, extract);
    } catch (const HelperError& refusal) {
        KIV_FUZZ_PROMISE(refusal.description() == "Could not unpack the update.");
    }
    int besideExtract = 0;
    for (const auto& entry : fs::directory_iterator(scratch)) besideExtract += entry.path() != archive && entry.path() != extract;
    KIV_FUZZ_PROMISE(besideExtract == 0);
    for (auto entry = fs::recursive_directory_iterator(extract, fs::directory_options::skip_permission_denied);
         entry != fs::recursive_directory_iterator(); ++entry) {
        const fs::file_status status = entry->symlink_status();
        KIV_FUZZ_PROMISE(fs::is_regular_file(status) || fs::is_directory(status) || fs::is_symlink(status));
        if (fs::is_symlink(status)) KIV_FUZZ_PROMISE(staysInsideUnpackFolder(entry->path(), extract));
        if (fs::is_regular_file(status)) KIV_FUZZ_PROMISE(fs::hard_link_count(entry->path()) == 1);
    }
}
