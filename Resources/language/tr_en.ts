<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Language</name>
    <message>
        <source>DO Vezuderu</source>
        <translation>DO Vezuderu</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Check for update</source>
        <translation>Check for update</translation>
    </message>
    <message>
        <source>Export error</source>
        <translation>Export error</translation>
    </message>
    <message>
        <source>This folder does not exist!</source>
        <translation>This folder does not exist!</translation>
    </message>
    <message>
        <source>Frame rate is too high</source>
        <translation>Framerate is too high</translation>
    </message>
    <message>
        <source>C Normal templates</source>
        <translation>Standard Template</translation>
    </message>
    <message>
        <source>C Dynamic templates</source>
        <translation>Dynamic Template</translation>
    </message>
    <message>
        <source>C Filter templates</source>
        <translation>Filter Template</translation>
    </message>
    <message>
        <source>C Sticker templates</source>
        <translation>Sticker Template</translation>
    </message>
    <message>
        <source>C Camera templates</source>
        <translation>Camera Template</translation>
    </message>
    <message>
        <source>Canel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Turn on this option to expert with no replaceable assets&apos; file</source>
        <translation>Turn on this option to export with no replaceable assets&apos; file</translation>
    </message>
    <message>
        <source>Settings will take effect after reloading</source>
        <translation>Settings will take effect after reloading</translation>
    </message>
    <message>
        <source>Basic setting</source>
        <translation>Basic setting</translation>
    </message>
    <message>
        <source>Security check</source>
        <translation>Security check</translation>
    </message>
</context>
</TS>
