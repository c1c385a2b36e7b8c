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
    <message>
        <source>Edit UI Key</source>
        <translation>编辑UI Key</translation>
    </message>
    <message>
        <source>Recent Keys</source>
        <translation>最近使用</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Basic setting</source>
        <translation>基础设置</translation>
    </message>
    <message>
        <source>Security check</source>
        <translation>安全检查</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>通用设置</translation>
    </message>
    <message>
        <source>Export Settings</source>
        <translation>导出设置</translation>
    </message>
    <message>
        <source>UI Language</source>
        <translation>界面语言</translation>
    </message>
    <message>
        <source>Follow System</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Settings will take effect after reloading</source>
        <translation>重新加载后设置生效</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Confirm export</source>
        <translation>确认导出</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Duplicated UI key</source>
        <translation>UI Key重复</translation>
    </message>
    <message>
        <source>This UI key is taken. Please set try one</source>
        <translation>该UI Key已被占用，请重新设置</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Edit extra data</source>
        <translation>编辑附加数据</translation>
    </message>
    <message>
        <source>Extra data</source>
        <translation>附加数据</translation>
    </message>
    <message>
        <source>Canel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>UI key</source>
        <translation>UI Key</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>时间线</translation>
    </message>
    <message>
        <source>Reveal this layer's asset</source>
        <translation>显示该图层的素材</translation>
    </message>
    <message>
        <source>Editor group</source>
        <translation>编辑组</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Manage Editor Group</source>
        <translation>管理编辑组</translation>
    </message>
    <message>
        <source>Move to new editor group</source>
        <translation>移到新编辑组</translation>
    </message>
    <message>
        <source>Set to non-editable</source>
        <translation>设为不可编辑</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>All asset</source>
        <translation>所有素材</translation>
    </message>
    <message>
        <source>Select output folder</source>
        <translation>选择输出文件夹</translation>
    </message>
    <message>
        <source>The path can not be empty!</source>
        <translation>路径不能为空！</translation>
    </message>
    <message>
        <source>Export warning</source>
        <translation>导出警告</translation>
    </message>
    <message>
        <source>Add background music</source>
        <translation>添加背景音乐</translation>
    </message>
    <message>
        <source>Unable to load</source>
        <translation>无法加载</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Adapt</source>
        <translation>适应</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>适应宽度</translation>
    </message>
    <message>
        <source>Fit height</source>
        <translation>适应高度</translation>
    </message>
    <message>
        <source>Infinite loop</source>
        <translation>无限循环</translation>
    </message>
    <message>
        <source>Not selected</source>
        <translation>未选择</translation>
    </message>
</context>
</TS>
