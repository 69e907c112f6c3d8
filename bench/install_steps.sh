#!/bin/sh
# install_steps.sh BUNDLE: the launcher's first run done with cp, unzip and zip, the yardstick
# that run_bench sets beside the launcher. Runs in the user's folder, with TEMP naming the
# temporary folder and the launcher's names in the environment, as run_bench hands them over
# (bench/installation_names); the application is started with an empty argument, as the
# launcher does.
set -eu
bundle=$1
user=$(pwd)
install="$TEMP/$KORVANTEL_INSTALL_FOLDER"
dictionary=$KORVANTEL_DICTIONARY_ARCHIVE
mkdir -p "$install"
cp "$bundle" "$install/$KORVANTEL_BUNDLE_ARCHIVE"
unzip -qo "$install/$KORVANTEL_BUNDLE_ARCHIVE" -d "$install"
rm -f "$install/$KORVANTEL_BUNDLE_ARCHIVE"
unzip -qo "$install/$KORVANTEL_RUNTIME_ARCHIVE" -d "$install"
rm -f "$install/$KORVANTEL_RUNTIME_ARCHIVE"
if [ -f "$dictionary" ]; then cp "$dictionary" "$install/$dictionary"; fi
unzip -qo "$install/$dictionary" -d "$install/$KORVANTEL_DICTIONARY_FOLDER"
if [ -f "$KORVANTEL_TABLE" ]; then cp "$KORVANTEL_TABLE" "$install/$KORVANTEL_TABLE"; fi
# The archive keeps no permissions; the launcher, too, makes the program executable.
chmod +x "$install/$KORVANTEL_APPLICATION"
"$install/$KORVANTEL_APPLICATION" ""
if [ -f "$install/$KORVANTEL_PROGRAM" ]; then cp "$install/$KORVANTEL_PROGRAM" "$KORVANTEL_PROGRAM"; fi
if [ -f "$dictionary" ]; then
  rm -f "$dictionary"
  (cd "$install/$KORVANTEL_DICTIONARY_FOLDER" && zip -q "$user/$dictionary" -- *)
fi
rm -rf "$install"
