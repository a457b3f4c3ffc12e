; The Windows installer of Lexidor, made on Debian by scripts/build-installer.sh with NSIS (makensis):
;   makensis -DVERSION=1.0.0.0 -DSOURCE=<the unpacked ZIP> -DFILES=<files.nsh> -DUNFILES=<unfiles.nsh>
;            -DICON=assets/icons/lexidor.ico -DOUTFILE=lexidor-1.0.0.0-setup.exe lexidor.nsi
; It installs for the current user only, so it needs no administrator: the programs go to
; %LOCALAPPDATA%\Programs\Lexidor, the Start-menu entries to the user's own menu, and the entry of the list of
; installed programs to HKEY_CURRENT_USER. The files are those of the ZIP, listed one by one in FILES; the
; uninstaller removes exactly those (UNFILES) and the folders they made, so a folder chosen by hand that holds
; other files keeps them. /S installs and uninstalls without a question.
; The programs are 64-bit, and so is the installer (Wine without its 32-bit part runs it too).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"

!define PRODUCT "Lexidor cizích slov"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lexidor"
!define MENU "$SMPROGRAMS\Lexidor"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Lexidor"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1029 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1029 "FileDescription" "${PRODUCT} – instalace"
VIAddVersionKey /LANG=1029 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1029 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1029 "LegalCopyright" "GPL-3.0-or-later"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Czech"

Section "Lexidor"
    SetShellVarContext current
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "${MENU}"
    !if /FileExists "${SOURCE}\lexidor.exe"
        CreateShortcut "${MENU}\${PRODUCT}.lnk" "$INSTDIR\lexidor.exe" "" "$INSTDIR\lexidor.exe" 0 SW_SHOWNORMAL \
            "" "${PRODUCT}"
    !endif
    !if /FileExists "${SOURCE}\lexidor-popup.exe"
        ; The popup is meant for a key: Ctrl+Alt+L looks up the word on the clipboard from any program.
        CreateShortcut "${MENU}\Lexidor – slovo ze schránky.lnk" "$INSTDIR\lexidor-popup.exe" "" \
            "$INSTDIR\lexidor-popup.exe" 0 SW_SHOWNORMAL "ALT|CONTROL|L" \
            "Ukáže význam slova ve schránce (Ctrl+Alt+L)"
    !endif
    ; The tools are console programs: a console in their folder, where they can be typed.
    CreateShortcut "${MENU}\Lexidor – příkazový řádek.lnk" "$SYSDIR\cmd.exe" '/k cd /d "$INSTDIR"' \
        "$SYSDIR\cmd.exe" 0 SW_SHOWNORMAL "" "lexidor-find, lexidor-import, lexidor-check, lexidor-export"
    CreateShortcut "${MENU}\Lexidor – průvodce.lnk" "$INSTDIR\README.md" "" "" 0 SW_SHOWNORMAL "" \
        "README a průvodce"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Lexidor developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "${MENU}\${PRODUCT}.lnk"
    Delete "${MENU}\Lexidor – slovo ze schránky.lnk"
    Delete "${MENU}\Lexidor – příkazový řádek.lnk"
    Delete "${MENU}\Lexidor – průvodce.lnk"
    RMDir "${MENU}"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
