# The per-user Windows Installer package of the Windows build, made with
# Debian's wixl from the zip's own folder, and tried under Wine; sourced by
# windows.sh, whose variables and helpers it uses.
#
# One entry in Apps & Features (the name, version, publisher and icon), the
# program under %LOCALAPPDATA%\Programs\Barrel Weight Calculator and its entry
# in the Start menu, nothing that needs an administrator. The UpgradeCode is
# the program's for good; each version has a ProductCode of its own, made
# from the version, so that the next version replaces this one (a major
# upgrade) rather than standing beside it. An uninstall leaves the user's
# table and settings unless REMOVEUSERDATA=1 is given:
#   msiexec /i barrel-weight-calculator-<version>-windows-x86_64.msi /qn
#   msiexec /x barrel-weight-calculator-<version>-windows-x86_64.msi /qn REMOVEUSERDATA=1

msi_upgrade_code=8B3C0E52-5D1A-4F6B-9C27-3A4E61D0B7F4

# A GUID made from a text, the same for the same text (the first 128 bits of
# its SHA-256, with the version bits of a name-based UUID).
guid_of() {
  local h
  h=$(printf '%s' "$1" | sha256sum | cut -c1-32 | tr a-f A-F)
  printf '%s-%s-5%s-%X%s-%s\n' "${h:0:8}" "${h:8:4}" "${h:13:3}" $(((0x${h:16:1} & 3) | 8)) "${h:17:3}" "${h:20:12}"
}

# An id for a Windows Installer table made from a path: letters, digits and
# underscores, at most 72 characters.
msi_id() { printf '%s_%s\n' "$1" "$(printf '%s' "$2" | sha256sum | cut -c1-24)"; }

# Escapes a text for an XML attribute.
xml_text() { sed 's/&/\&amp;/g; s/"/\&quot;/g; s/</\&lt;/g; s/>/\&gt;/g' <<<"$1"; }

# The WiX source of the package for the folder STAGE at VERSION:
#   write_wxs STAGE VERSION ICON
# Every folder is one component, kept by a value under the program's own
# registry key (a per-user package keeps its components by HKCU values, not by
# files), and removed on uninstall.
write_wxs() {
  local stage=$1 version=$2 icon=$3 name="Barrel Weight Calculator" publisher=Quellmark
  local components=()
  # A folder and everything below it, as Directory elements.
  directory() {
    local rel=$1 indent=$2 id component file sub
    id=$([ -z "$rel" ] && echo INSTALLDIR || msi_id d "$rel")
    component=$(msi_id c "$rel")
    components+=("$component")
    echo "$indent<Directory Id=\"$id\" Name=\"$(xml_text "$([ -z "$rel" ] && echo "$name" || basename "$rel")")\">"
    echo "$indent  <Component Id=\"$component\" Guid=\"$(guid_of "component:$rel")\" Win64=\"yes\">"
    echo "$indent    <RegistryValue Root=\"HKCU\" Key=\"Software\\$publisher\\$name\\Installed\" Name=\"$(xml_text "${rel:-.}")\" Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>"
    while read -r file; do
      echo "$indent    <File Id=\"$(msi_id f "$rel/$file")\" Name=\"$(xml_text "$file")\" Source=\"$(xml_text "$stage${rel:+/$rel}/$file")\"/>"
    done < <(find "$stage${rel:+/$rel}" -mindepth 1 -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort)
    echo "$indent    <RemoveFolder Id=\"$(msi_id r "$rel")\" On=\"uninstall\"/>"
    echo "$indent  </Component>"
    while read -r sub; do
      directory "${rel:+$rel/}$sub" "$indent  "
    done < <(find "$stage${rel:+/$rel}" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | LC_ALL=C sort)
    echo "$indent</Directory>"
  }
  local tree
  tree=$(directory "" "          ")
  mapfile -t components < <(sed -n 's/.*<Component Id="\([^"]*\)".*/\1/p' <<<"$tree")
  cat <<EOF
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="$(guid_of "product:$version")" Name="$name" Version="$version" Manufacturer="$publisher"
           Language="1033" UpgradeCode="$msi_upgrade_code">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perUser"
             Description="$name $version" Manufacturer="$publisher"/>
    <MajorUpgrade DowngradeErrorMessage="A newer version of $name is installed already."/>
    <Media Id="1" Cabinet="program.cab" EmbedCab="yes"/>
    <Icon Id="program.ico" SourceFile="$icon"/>
    <Property Id="ARPPRODUCTICON" Value="program.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Property Id="ARPNOREPAIR" Value="1"/>
    <Property Id="ARPCOMMENTS" Value="The finished weight of a rifle barrel, the weight its flutes remove and its stiffness"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="LocalAppDataFolder">
        <Directory Id="ProgramsFolder" Name="Programs">
$tree
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="StartMenuEntry" Guid="$(guid_of "component:start-menu")" Win64="yes">
          <Shortcut Id="StartMenuShortcut" Name="$name" Description="The weight and stiffness of a rifle barrel"
                    Target="[INSTALLDIR]barrel-weight-calculator.exe" WorkingDirectory="INSTALLDIR" Icon="program.ico"/>
          <RegistryValue Root="HKCU" Key="Software\\$publisher\\$name\\Installed" Name="start menu" Type="integer" Value="1" KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <!-- REMOVEUSERDATA=1 on uninstall: the kept table's folder, the settings
         file (and its folder when nothing else is left there) and the file
         dialogs' key, by the system's own command processor. -->
    <CustomAction Id="FindCommandProcessor" Property="BWC_CMD" Value="[System64Folder]cmd.exe"/>
    <CustomAction Id="RemoveUserData" Property="BWC_CMD" Execute="immediate" Return="ignore"
                  ExeCommand="/c rd /s /q &quot;[LocalAppDataFolder]barrel-weight-calculator&quot; &amp; del /q &quot;[LocalAppDataFolder]quellmark\\barrel-weight-calculator.ini&quot; &amp; del /q &quot;[LocalAppDataFolder]quellmark\\class-check.ini&quot; &amp; rd &quot;[LocalAppDataFolder]quellmark&quot; &amp; reg delete &quot;HKCU\\Software\\QtProject\\OrganizationDefaults\\FileDialog&quot; /f"/>
    <InstallExecuteSequence>
      <Custom Action="FindCommandProcessor" After="InstallFinalize">REMOVE~="ALL" AND REMOVEUSERDATA=1 AND NOT UPGRADINGPRODUCTCODE</Custom>
      <Custom Action="RemoveUserData" After="FindCommandProcessor">REMOVE~="ALL" AND REMOVEUSERDATA=1 AND NOT UPGRADINGPRODUCTCODE</Custom>
    </InstallExecuteSequence>
    <Feature Id="Program" Title="$name" Level="1">
$(printf '      <ComponentRef Id="%s"/>\n' "${components[@]}" StartMenuEntry)
    </Feature>
  </Product>
</Wix>
EOF
}

# Makes OUT from the folder STAGE at VERSION. wixl stamps the package with
# the time of the build and a new package code each run; both are fixed
# afterwards (the time of the commit, a code made from what the package
# holds), so that the same commit gives the same file.
#   make_msi STAGE VERSION OUT
make_msi() {
  local stage=$1 version=$2 out=$3 work icon=$build/app/barrel-weight-calculator.ico
  work=$(mktemp -d)
  write_wxs "$stage" "$version" "$icon" > "$work/package.wxs"
  # The package code from what the package holds, not from where it was built.
  local code
  code=$(guid_of "package:$(sed "s|$stage|STAGE|g; s|$icon|ICON|g" "$work/package.wxs"; sha256sum <"$icon"
                            cd "$stage" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum)")
  # The clock stopped at the commit's time while the package is written; the
  # files' own times (the commit's too) are read as they are, not shifted
  # with the clock.
  local at
  at=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
  export NO_FAKE_STAT=1
  TZ=UTC faketime "$at" wixl -a x64 -o "$work/package.msi" "$work/package.wxs"
  TZ=UTC faketime "$at" msibuild "$work/package.msi" -s "Barrel Weight Calculator $version" Quellmark "x64;1033" "{$code}"
  mv "$work/package.msi" "$out"
  rm -rf "$work"
}

pack_msi() {
  local name=barrel-weight-calculator-$(version)-windows-x86_64
  local stage=$build/zip/$name
  [ -d "$stage" ] || { echo "no packed folder at $stage: run the zip stage first" >&2; return 1; }
  make_msi "$stage" "$(version)" "$build/$name.msi"
  echo "Packed $name.msi ($(stat -c %s "$build/$name.msi") bytes):"
  msiinfo suminfo "$build/$name.msi" | sed 's/^/    /'
}

# What the prefix shows of the program: its Apps & Features entries (the
# Uninstall keys, per user and per machine, that name it), and the files
# under its install folder.
uninstall_entries() {
  local key
  for key in 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'; do
    "$wine" reg query "$key" /s 2>/dev/null | tr -d '\r' |
      awk -v key="$key" '/^HKEY/ { entry = $0 } /DisplayName/ && /Barrel Weight Calculator/ { print entry }'
  done
}
display_version() {
  "$wine" reg query "$1" /v DisplayVersion 2>/dev/null | tr -d '\r' | awk '/DisplayVersion/ { print $3 }'
}

# The package installed silently in a new Wine prefix; the program started
# from its Start-menu entry computes and prints without a printer; the next
# version installed over it leaves one entry; an uninstall removes every
# installed file and the entry and keeps the user's table and settings, and
# one with REMOVEUSERDATA=1 removes those too.
show_msi() {
  local name=barrel-weight-calculator-$(version)-windows-x86_64 dir shots=$build/show-msi
  local msi=$build/$name.msi
  [ -f "$msi" ] || { echo "no package at $msi" >&2; return 1; }
  dir=$(mktemp -d)
  rm -rf "$shots" && mkdir -p "$shots"
  # The next version: the same files under a version one higher.
  local next
  next=$(version | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')
  make_msi "$build/zip/$name" "$next" "$dir/next.msi"
  local status=0
  (
    set -e
    empty_prefix "$dir"
    local local_data programs menu
    local_data=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local | grep -v /Public/ | head -n1)
    programs="$local_data/Programs/Barrel Weight Calculator"
    menu=$(dirname "$local_data")/Roaming/Microsoft/Windows/Start\ Menu/Programs/Barrel\ Weight\ Calculator.lnk

    "$wine" msiexec /i "$(windows_path "$msi")" /qn
    wineserver -w
    [ -f "$programs/barrel-weight-calculator.exe" ] || { echo "msi: nothing installed in $programs" >&2; exit 1; }
    [ -f "$menu" ] || { echo "msi: no Start-menu entry at $menu" >&2; exit 1; }
    local entries
    entries=$(uninstall_entries)
    [ "$(grep -c . <<<"$entries")" -eq 1 ] || { echo "msi: Apps & Features entries after install: ${entries:-none}" >&2; exit 1; }
    echo "msi: installed silently, $(find "$programs" -type f | wc -l) files in $programs; Start-menu entry $(basename "$menu"); Apps & Features: $entries, version $(display_version "$entries")"
    # The prefix's processes started without a display (reg, msiexec) gone
    # first: a program started while they are there finds no display either.
    wineserver -w
    local shown=0
    with_xvfb show_window "$menu" "$shots" || shown=$?
    wineserver -k 2>/dev/null || true
    [ $shown -eq 0 ] || exit $shown
    echo "msi: started from the Start-menu entry, computed and printed without a printer (screenshots in $shots)"

    "$wine" msiexec /i "$(windows_path "$dir/next.msi")" /qn
    wineserver -w
    entries=$(uninstall_entries)
    [ "$(grep -c . <<<"$entries")" -eq 1 ] && [ "$(display_version "$entries")" = "$next" ] ||
      { echo "msi: after the upgrade to $next the entries are: ${entries:-none}" >&2; exit 1; }
    [ -f "$programs/barrel-weight-calculator.exe" ] || { echo "msi: the upgrade left no program" >&2; exit 1; }
    echo "msi: upgraded to $next: one entry ($entries, version $next)"

    "$wine" msiexec /x "$(windows_path "$dir/next.msi")" /qn
    wineserver -w
    local left record='HKCU\Software\Quellmark\Barrel Weight Calculator'
    left=$(find "$programs" "$menu" 2>/dev/null || true)
    entries=$(uninstall_entries)
    [ -z "$left" ] && [ -z "$entries" ] || { echo "msi: the uninstall left ${left:+files: $left; }${entries:+entries: $entries}" >&2; exit 1; }
    if "$wine" reg query "$record" >/dev/null 2>&1; then
      echo "msi: the uninstall left the installer's record $record" >&2
      exit 1
    fi
    [ -f "$local_data/barrel-weight-calculator/table" ] || { echo "msi: the uninstall removed the kept table" >&2; exit 1; }
    echo "msi: uninstalled: the install folder, the Start-menu entry and $record are gone, no Uninstall key names the program; the kept table stays"

    # The settings file as the program writes it once a setting changes, for
    # the uninstall that removes the user's data to find.
    mkdir -p "$local_data/quellmark"
    printf '[General]\r\nunits=metric\r\n' >"$local_data/quellmark/barrel-weight-calculator.ini"

    "$wine" msiexec /i "$(windows_path "$msi")" /qn
    wineserver -w
    "$wine" msiexec /x "$(windows_path "$msi")" /qn REMOVEUSERDATA=1
    wineserver -w
    left=$(find "$programs" "$local_data/barrel-weight-calculator" "$local_data/quellmark" 2>/dev/null || true)
    [ -z "$left" ] && [ -z "$(uninstall_entries)" ] || { echo "msi: REMOVEUSERDATA=1 left: $left" >&2; exit 1; }
    if "$wine" reg query 'HKCU\Software\QtProject\OrganizationDefaults\FileDialog' >/dev/null 2>&1; then
      echo "msi: REMOVEUSERDATA=1 left the file dialogs' key" >&2
      exit 1
    fi
    echo "msi: uninstalled with REMOVEUSERDATA=1: the kept table, the settings and the file dialogs' key are gone too"
    wineserver -k 2>/dev/null || true
  ) || status=$?
  rm -rf "$dir"
  return $status
}
