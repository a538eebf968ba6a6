; The Windows installer (makensis, from package.cmake): Vestrel for the current user, with no
; administrator rights, into %LOCALAPPDATA%\Programs\Vestrel, a Start menu entry and an
; uninstaller that Windows' list of programs shows. /S installs (and uninstalls) silently.
; Defined by package.cmake: VERSION, OUTFILE, ICON, FILES (the File lines), REMOVE (the
; uninstaller's Delete and RMDir lines).
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vestrel"

Name "Vestrel ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Vestrel"
InstallDirRegKey HKCU "Software\Vestrel" "InstallDir"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Vestrel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Vestrel ${VERSION} setup"
VIAddVersionKey "CompanyName" "The Vestrel team"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Vestrel team, MIT License"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Vestrel"
  ; Per user: the Start menu and the shell folders of the current user.
  SetShellVarContext current
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Vestrel.lnk" "$INSTDIR\vestrel.exe" "" "$INSTDIR\vestrel.exe" 0
  WriteRegStr HKCU "Software\Vestrel" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vestrel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Vestrel team"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vestrel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The uninstaller removes what the installer put there and nothing else; the settings
; (%APPDATA%\Vestrel) and screenshots are the player's and stay.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Vestrel.lnk"
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Vestrel"
SectionEnd
