#!/usr/bin/env bash
# Rebuilds the carried font files from the @fontsource npm packages; run by hand, never by the build.
# Needs npm and Debian's python3-fonttools. The packages ship subsetted web fonts (WOFF) without the
# typographic family name, so every weight would otherwise be its own family ("DM Sans SemiBold");
# this unpacks them to TrueType and adds the standard typographic family and style names so that all
# weights of a family answer to one family name.
set -euo pipefail

fonts_dir="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

packages=("@fontsource/fraunces@5.3.0" "@fontsource/dm-sans@5.3.0" "@fontsource/jetbrains-mono@5.3.1")
(cd "$work" && npm pack --silent "${packages[@]}" >/dev/null)
for tarball in "$work"/*.tgz; do
  unpacked="$work/$(basename "$tarball" .tgz)"
  mkdir -p "$unpacked"
  tar xzf "$tarball" -C "$unpacked"
done

cp "$work"/fontsource-fraunces-*/package/LICENSE "$fonts_dir/Fraunces-OFL.txt"
cp "$work"/fontsource-dm-sans-*/package/LICENSE "$fonts_dir/DMSans-OFL.txt"
cp "$work"/fontsource-jetbrains-mono-*/package/LICENSE "$fonts_dir/JetBrainsMono-OFL.txt"

/usr/bin/python3 - "$work" "$fonts_dir" <<'PY'
import glob
import sys
from fontTools.ttLib import TTFont

work, fonts_dir = sys.argv[1], sys.argv[2]
# (package file stem, family, output base name, weight, italic): only the faces the type scale uses.
faces = [
    ("fraunces", "Fraunces", "Fraunces-Regular", 400, False),
    ("fraunces", "Fraunces", "Fraunces-Medium", 500, False),
    ("fraunces", "Fraunces", "Fraunces-SemiBold", 600, False),
    ("fraunces", "Fraunces", "Fraunces-Italic", 400, True),
    ("dm-sans", "DM Sans", "DMSans-Regular", 400, False),
    ("dm-sans", "DM Sans", "DMSans-Medium", 500, False),
    ("dm-sans", "DM Sans", "DMSans-SemiBold", 600, False),
    ("dm-sans", "DM Sans", "DMSans-Bold", 700, False),
    ("dm-sans", "DM Sans", "DMSans-Italic", 400, True),
    ("jetbrains-mono", "JetBrains Mono", "JetBrainsMono-Regular", 400, False),
    ("jetbrains-mono", "JetBrains Mono", "JetBrainsMono-Medium", 500, False),
    ("jetbrains-mono", "JetBrains Mono", "JetBrainsMono-SemiBold", 600, False),
    ("jetbrains-mono", "JetBrains Mono", "JetBrainsMono-Bold", 700, False),
]
for stem, family, base, weight, italic in faces:
    style = "italic" if italic else "normal"
    (source,) = glob.glob(f"{work}/fontsource-*/package/files/{stem}-latin-{weight}-{style}.woff")
    font = TTFont(source)
    font.flavor = None
    subfamily = base.split("-", 1)[1]
    names = font["name"]
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        names.setName(family, 16, platform, encoding, language)
        names.setName(subfamily, 17, platform, encoding, language)
    font.save(f"{fonts_dir}/{base}.ttf")
    print(f"{base}.ttf: {family} {subfamily} ({weight})")
PY
