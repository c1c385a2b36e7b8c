<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Language</name>
    <message>
        <source>DO Vezuderu</source>
        <translation>DO Vezuderu</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Check for update</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Export error</source>
        <translation>导出错误</translation>
    </message>
    <message>
        <source>This folder does not exist!</source>
        <translation>此文件夹不存在！</translation>
    </message>
    <message>
        <source>C Normal templates</source>
        <translation>创建标准模板</translation>
    </message>
    <message>
        <source>C Dynamic templates</source>
        <translation>创建动态模板</translation>
    </message>
    <message>
        <source>C Filter templates</source>
        <translation>创建滤镜</translation>
    </message>
    <message>
        <source>C Sticker templates</source>
        <translation>创建贴纸模板</translation>
    </message>
    <message>
        <source>C Camera templates</source>
        <translation>创建摄像机模板</translation>
    </message>
    <message>
        <source>Template SDK</source>
        <translation>模板SDK</translation>
    </message>
    <message>
        <source>Edit SDK</source>
        <translation>剪辑SDK</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>滤镜</translation>
    </message>
    <message>
        <source>Sticker</source>
        <translation>贴纸</translation>
    </message>
    <message>
        <source>Video Animation</source>
        <translation>视频动画</translation>
    </message>
    <message>
        <source>Video Effect</source>
        <translation>视频特效</translation>
    </message>
    <message>
        <source>Track Animation</source>
        <translation>轨道动画</translation>
    </message>
    <message>
        <source>Text Style</source>
        <translation>文字样式</translation>
    </message>
    <message>
        <source>Text Bubble</source>
        <translation>文字气泡</translation>
    </message>
    <message>
        <source>Text Animation</source>
        <translation>文字动画</translation>
    </message>
    <message>
        <source>Video Transition</source>
        <translation>视频转场</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>模板</translation>
    </message>
    <message>
        <source>Products</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Tutorials</source>
        <translation>教程</translation>
    </message>
    <message>
        <source>Whishlist</source>
        <translation>心愿单</translation>
    </message>
    <message>
        <source>Product List</source>
        <translation>工具列表</translation>
    </message>
    <message>
        <source>See All Products</source>
        <translation>查看所有工具 &gt;&gt;</translation>
    </message>
    <message>
        <source>Tutorial List</source>
        <translation>教程列表</translation>
    </message>
    <message>
        <source>See All Tutorials</source>
        <translation>查看所有教程 &gt;&gt;</translation>
    </message>
</context>
</TS>
