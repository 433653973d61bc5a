#!/bin/sh
# check_launcher.sh DESKTOP METAINFO WORDS: the launcher and the metainfo pass their validators,
# the launcher starts the game with the family's options, and it has a name and a comment in
# every language of the words table but the base one.
set -eu
desktop=$1 metainfo=$2 words=$3
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
languages=$(grep -m1 '^key	where	' "$words" | tr '\t' '\n' | tail -n +4 | wc -l)
for key in Name Comment; do
  count=$(grep -c "^$key\[" "$desktop")
  if [ "$count" != "$languages" ]; then
    echo "$key has $count translations, the words table $languages languages beside the base one"
    exit 1
  fi
done
grep -qx 'Exec=pizza --family on' "$desktop" || { echo "the launcher does not start the family's game"; exit 1; }
grep -q '^Categories=Game;KidsGame;' "$desktop" || { echo "the launcher is not a children's game"; exit 1; }
echo "launcher and metainfo valid; $languages languages beside the base one"
