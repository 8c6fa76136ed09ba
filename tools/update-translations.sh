#!/usr/bin/env bash
# Brings translations/*.ts up to date with the source texts: a new text of tr() or
# QT_TRANSLATE_NOOP comes in unfinished (translate it, in Qt Linguist or in the file, and remove
# the mark), a text no longer in the sources is dropped. The English file holds only the texts
# that count (plural forms). The check tst_translations fails until every text is translated.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=/usr/lib/qt6/bin/lupdate
sources=(db formats core controls forms admin app)
"$lupdate" -silent -locations none -no-obsolete -I . "${sources[@]}" \
    -source-language en -target-language ru -ts translations/gai_ru.ts
"$lupdate" -silent -locations none -no-obsolete -pluralonly -I . "${sources[@]}" \
    -source-language en -target-language en -ts translations/gai_en.ts
