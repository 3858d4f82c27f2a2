; The Windows setup program: installs the deployed folder for the current
; user (no administrator rights, into %LOCALAPPDATA%\Programs\porukano) or,
; started elevated with /ALLUSERS, for every user (into Program Files);
; adds the Start-menu shortcut and, if asked, one on the desktop; and
; registers the uninstaller in Apps & features. Uninstalling removes exactly
; the files and shortcuts it installed; the player's settings and history
; stay unless the player ticks the box that removes them too.
;
; Made by the windows_setup target (cmake/WindowsSetup.cmake), which hands
; over with -D:
;   OUTFILE         the setup program to write
;   VERSION         the project version, three numbers (1.3.0)
;   VERSION_TEXT    the version as the game shows it (1.03)
;   APP_ID          the AppUserModelID the game sets for itself
;   ICON_FILE       the game's icon (.ico)
;   LICENSE_FILE    the licence as UTF-8 text with a byte-order mark
;   INSTALL_FILES   an include file of the SetOutPath/File commands
;   UNINSTALL_FILES an include file of the Delete/RMDir commands
;
; Command line (besides NSIS's own /S and /D=folder):
;   setup: /ALLUSERS         install for all users (needs an elevated start)
;   uninstall: /ALLUSERS     the install was for all users (the registered
;                            uninstall commands carry it)
;   uninstall: /REMOVESETTINGS  remove the settings and history too, as the
;                            tick on the uninstaller's page does

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh
!include FileFunc.nsh
!include Win\COM.nsh
!include Win\Propkey.nsh

!define PRODUCT "ポルカノ"
!define PUBLISHER "ぷるもなSOFT"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\porukano"
; Where the game keeps its settings (QSettings' registry form) and history.
!define SETTINGS_KEY "Software\ぷるもなSOFT\GAME"
!define ORGANISATION_KEY "Software\ぷるもなSOFT"
!define HISTORY_FOLDER "$LOCALAPPDATA\porukano"
!define SHORTCUT_NAME "ポルカノ.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION_TEXT}"
; No InstallDir: .onInit picks the folder, so that /D= still wins.
ShowInstDetails show
ShowUninstDetails show

Var AllUsers

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\porukano.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; English first: NSIS falls back to the first language when the system's
; is none of those given.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString GameSection ${LANG_JAPANESE} "ポルカノ本体"
LangString GameSection ${LANG_ENGLISH} "${PRODUCT} (the game)"
LangString DesktopSection ${LANG_JAPANESE} "デスクトップにショートカットを作る"
LangString DesktopSection ${LANG_ENGLISH} "Desktop shortcut"
LangString UninstallSection ${LANG_JAPANESE} "ポルカノ本体とショートカット"
LangString UninstallSection ${LANG_ENGLISH} "${PRODUCT} and its shortcuts"
LangString RemoveSettingsSection ${LANG_JAPANESE} "設定も削除する"
LangString RemoveSettingsSection ${LANG_ENGLISH} "Also remove the settings and history"
LangString NeedsAdministrator ${LANG_JAPANESE} "すべてのユーザー用のインストールとその削除 (/ALLUSERS) には、管理者として起動してください。"
LangString NeedsAdministrator ${LANG_ENGLISH} "Installing or removing for all users (/ALLUSERS) needs a start as administrator."
LangString OldVersionFailed ${LANG_JAPANESE} "前のバージョンを削除できませんでした。"
LangString OldVersionFailed ${LANG_ENGLISH} "The earlier version could not be removed."

; The same version resource as the game's and the checker's.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${PRODUCT} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "InternalName" "porukano-setup"
VIAddVersionKey /LANG=${LANG_JAPANESE} "OriginalFilename" "porukano-${VERSION}-setup.exe"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

; Gives the shortcut LINK the game's AppUserModelID, so that the task bar
; counts the running game and its shortcut as one program.
!macro SetShortcutAppId LINK
    Push "${LINK}"
    Call SetShortcutAppId
!macroend
Function SetShortcutAppId
    Exch $0 ; the shortcut
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r1 ""
    ${If} $1 P<> 0
        ${IUnknown::QueryInterface} $1 '("${IID_IPersistFile}",.r2)'
        ${If} $2 P<> 0
            ${IPersistFile::Load} $2 '(r0,${STGM_READWRITE})'
            ${IUnknown::QueryInterface} $1 '("${IID_IPropertyStore}",.r3)'
            ${If} $3 P<> 0
                System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r4'
                System::Call '*(&w128 "${APP_ID}")p.r6'
                System::Call '*(&i2,&i6,p,&i8)(${VT_LPWSTR},,r6)p.r5'
                ${IPropertyStore::SetValue} $3 '(r4,r5)'
                ${IPropertyStore::Commit} $3 ""
                System::Free $4
                System::Free $5
                System::Free $6
                ${IUnknown::Release} $3 ""
                ${IPersistFile::Save} $2 '(r0,1)'
            ${EndIf}
            ${IUnknown::Release} $2 ""
        ${EndIf}
        ${IUnknown::Release} $1 ""
    ${EndIf}
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; /ALLUSERS decides the scope: the shell folders (Start menu, desktop) and
; SHCTX (HKLM or HKCU) follow it.
!macro ChooseScope
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
        StrCpy $AllUsers 1
        SetShellVarContext all
    ${Else}
        StrCpy $AllUsers 0
        SetShellVarContext current
    ${EndIf}
!macroend

; Program Files and HKLM are written only from an elevated start.
!macro RequireAdministratorForAllUsers
    ${If} $AllUsers = 1
        UserInfo::GetAccountType
        Pop $R1
        ${If} $R1 != "Admin"
            MessageBox MB_ICONSTOP "$(NeedsAdministrator)" /SD IDOK
            SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
            Quit
        ${EndIf}
    ${EndIf}
!macroend

Function .onInit
    !insertmacro ChooseScope
    !insertmacro RequireAdministratorForAllUsers
    ; An earlier install of the same scope is upgraded where it lies.
    ${If} $INSTDIR == ""
        ReadRegStr $R1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $R1 != ""
            StrCpy $INSTDIR $R1
        ${ElseIf} $AllUsers = 1
            StrCpy $INSTDIR "$PROGRAMFILES64\porukano"
        ${Else}
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs\porukano"
        ${EndIf}
    ${EndIf}
FunctionEnd

; Runs the uninstaller of the version installed in the folder on the stack,
; in place and silently, and stops the setup when it fails.
Function RemoveEarlierVersion
    Exch $0
    Push $1
    Push $2
    StrCpy $2 ""
    ${If} $AllUsers = 1
        StrCpy $2 " /ALLUSERS"
    ${EndIf}
    ClearErrors
    ExecWait '"$0\uninstall.exe" /S$2 _?=$0' $1
    ${If} ${Errors}
    ${OrIf} $1 <> 0
        MessageBox MB_ICONSTOP "$(OldVersionFailed)" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    Delete "$0\uninstall.exe"
    RMDir "$0"
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

Section "$(GameSection)" SectionGame
    SectionIn RO
    ; An earlier version is first removed by its own uninstaller, settings
    ; kept, so that none of its files stays behind beside the new ones; it
    ; is looked for where it registered itself, which is also where the
    ; directory page proposed to install, and in the folder chosen.
    ReadRegStr $R2 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R2 != ""
    ${AndIf} ${FileExists} "$R2\uninstall.exe"
        Push $R2
        Call RemoveEarlierVersion
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        Push $INSTDIR
        Call RemoveEarlierVersion
    ${EndIf}

    !include "${INSTALL_FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${SHORTCUT_NAME}" "$INSTDIR\porukano.exe" "" "$INSTDIR\porukano.exe" 0
    !insertmacro SetShortcutAppId "$SMPROGRAMS\${SHORTCUT_NAME}"

    ${If} $AllUsers = 1
        StrCpy $R1 " /ALLUSERS"
    ${Else}
        StrCpy $R1 ""
    ${EndIf}
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION_TEXT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\porukano.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"$R1'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S$R1'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $R2 $R3 $R4
    IntFmt $R2 "0x%08X" $R2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R2
SectionEnd

Section /o "$(DesktopSection)" SectionDesktop
    CreateShortcut "$DESKTOP\${SHORTCUT_NAME}" "$INSTDIR\porukano.exe" "" "$INSTDIR\porukano.exe" 0
    !insertmacro SetShortcutAppId "$DESKTOP\${SHORTCUT_NAME}"
SectionEnd

Section "un.$(UninstallSection)" SectionUninstallGame
    SectionIn RO
    ; Only what the setup put here: a folder the player filled stays, and a
    ; folder that is gone already leaves nothing to do.
    !include "${UNINSTALL_FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\${SHORTCUT_NAME}"
    Delete "$DESKTOP\${SHORTCUT_NAME}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(RemoveSettingsSection)" SectionRemoveSettings
    ; The settings and history are the current user's, whichever scope the
    ; game was installed for. The folder of the history also holds the
    ; player's own data files, so only the history leaves it.
    SetShellVarContext current
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "${ORGANISATION_KEY}"
    Delete "${HISTORY_FOLDER}\history.txt"
    RMDir "${HISTORY_FOLDER}"
SectionEnd

Function un.onInit
    !insertmacro ChooseScope
    !insertmacro RequireAdministratorForAllUsers
    ClearErrors
    ${GetOptions} $R0 "/REMOVESETTINGS" $R1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SectionRemoveSettings}
    ${EndIf}
FunctionEnd
