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
    <message>
        <source>(fps)</source>
        <translation>(帧)</translation>
    </message>
    <message>
        <source>(no address set)</source>
        <translation>(未设置地址)</translation>
    </message>
    <message>
        <source>(times)</source>
        <translation>(次)</translation>
    </message>
    <message>
        <source>1.&apos;source&apos; word misspelled.</source>
        <translation>1.&apos;source&apos; 拼写错误。</translation>
    </message>
    <message>
        <source>1.has a solid layer with &apos;RU Rudov Idoda&apos; applied.</source>
        <translation>1.含有应用了 &apos;RU Rudov Idoda&apos; 的纯色图层。</translation>
    </message>
    <message>
        <source>1.segment word is misspelled.</source>
        <translation>1.segment 拼写错误。</translation>
    </message>
    <message>
        <source>2.has an av layer which is set to the &apos;Frame Layer&apos; parameter of &apos;RU Rudov Idoda&apos;.</source>
        <translation>2.含有被设为 &apos;RU Rudov Idoda&apos; 的 &apos;Frame Layer&apos; 参数的音视频图层。</translation>
    </message>
    <message>
        <source>2.segment is not a composition.</source>
        <translation>2.segment 不是合成。</translation>
    </message>
    <message>
        <source>2.source is not a pre-composite.</source>
        <translation>2.source 不是预合成。</translation>
    </message>
    <message>
        <source>3.Does not exist</source>
        <translation>3.不存在</translation>
    </message>
    <message>
        <source>3.has an av layer which is set to the &apos;Content Layer&apos; parameter of &apos;RU Rudov Idoda&apos;.</source>
        <translation>3.含有被设为 &apos;RU Rudov Idoda&apos; 的 &apos;Content Layer&apos; 参数的音视频图层。</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>About us</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>Absolute pos(pixels)</source>
        <translation>绝对位置(像素)</translation>
    </message>
    <message>
        <source>Accept image and video</source>
        <translation>接受图片和视频</translation>
    </message>
    <message>
        <source>Accepted</source>
        <translation>已采纳</translation>
    </message>
    <message>
        <source>Adaptive</source>
        <translation>自适应</translation>
    </message>
    <message>
        <source>Add group custom data</source>
        <translation>添加编辑组自定义数据</translation>
    </message>
    <message>
        <source>Adjust the style of this text layer</source>
        <translation>调整该文字图层的样式</translation>
    </message>
    <message>
        <source>Adjust this layer to create your filter</source>
        <translation>调整该图层来制作你的滤镜</translation>
    </message>
    <message>
        <source>Align To</source>
        <translation>对齐到</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>All assets in the same group will share the same asset file if they both having this option checked</source>
        <translation>同一编辑组中勾选了此项的素材将共用同一个素材文件</translation>
    </message>
    <message>
        <source>Already has a account with this email, go login?</source>
        <translation>该邮箱已注册账号，去登录吗？</translation>
    </message>
    <message>
        <source>Already has a account with this mobile phone number, go login?</source>
        <translation>该手机号已注册账号，去登录吗？</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>已有账号？</translation>
    </message>
    <message>
        <source>Anchor</source>
        <translation>锚点</translation>
    </message>
    <message>
        <source>Anchor point:</source>
        <translation>锚点：</translation>
    </message>
    <message>
        <source>And</source>
        <translation>和</translation>
    </message>
    <message>
        <source>Animate this layer to make it appear</source>
        <translation>为该图层制作出现动画</translation>
    </message>
    <message>
        <source>Animate this layer to make it disappear</source>
        <translation>为该图层制作消失动画</translation>
    </message>
    <message>
        <source>Animation is detected on text transform of &apos;%1&apos; text layer. Export of this animation is not supported at present.</source>
        <translation>检测到文字图层 &apos;%1&apos; 的变换上有动画，目前不支持导出该动画。</translation>
    </message>
    <message>
        <source>Appear</source>
        <translation>出现</translation>
    </message>
    <message>
        <source>Apply Duration</source>
        <translation>应用时长</translation>
    </message>
    <message>
        <source>Are you sure you want to clear template and open start window?</source>
        <translation>确定要清除模板并打开开始窗口吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to logout?</source>
        <translation>确定要退出登录吗？</translation>
    </message>
    <message>
        <source>Asset Group</source>
        <translation>素材编辑组</translation>
    </message>
    <message>
        <source>Asset Layer</source>
        <translation>素材图层</translation>
    </message>
    <message>
        <source>Asset [%1] &apos;s %2 image file does not exist</source>
        <translation>素材 [%1] 的%2图片文件不存在</translation>
    </message>
    <message>
        <source>Asset [%1] format is currently not supported</source>
        <translation>暂不支持素材 [%1] 的格式</translation>
    </message>
    <message>
        <source>Asset [%1] text layer font size greater than line height may cause text to collapse</source>
        <translation>素材 [%1] 文字图层的字号大于行高，可能导致文字重叠</translation>
    </message>
    <message>
        <source>Asset folder path</source>
        <translation>素材文件夹路径</translation>
    </message>
    <message>
        <source>Asset format is not supported</source>
        <translation>素材格式不支持</translation>
    </message>
    <message>
        <source>Asset frame rate [%4] of the [%2] layer [%3] under composite [%1] is too high than the main composite frame rate, which may cause the rendering speed to decrease.</source>
        <translation>合成 [%1] 下第 [%2] 个图层 [%3] 的素材帧率 [%4] 高于主合成帧率，可能导致渲染速度下降。</translation>
    </message>
    <message>
        <source>Asset type</source>
        <translation>素材类型</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Be sure to keep exported composition simple and reduce the number of layers, and avoid precompositing to maintain rendering performance.</source>
        <translation>请尽量保持导出的合成简洁，减少图层数量并避免预合成，以保证渲染性能。</translation>
    </message>
    <message>
        <source>Branching loop</source>
        <translation>分段循环</translation>
    </message>
    <message>
        <source>Brevik Community</source>
        <translation>Brevik 社区</translation>
    </message>
    <message>
        <source>Brevik Website</source>
        <translation>Brevik 网站</translation>
    </message>
    <message>
        <source>Button to load a main composition</source>
        <translation>加载主合成的按钮</translation>
    </message>
    <message>
        <source>Camera Filling method</source>
        <translation>摄像机填充方式</translation>
    </message>
    <message>
        <source>Camera Settings:</source>
        <translation>摄像机设置：</translation>
    </message>
    <message>
        <source>Camera templates</source>
        <translation>摄像机模板</translation>
    </message>
    <message>
        <source>Cancel Load</source>
        <translation>取消加载</translation>
    </message>
    <message>
        <source>Cancel export</source>
        <translation>取消导出</translation>
    </message>
    <message>
        <source>Cancel preview</source>
        <translation>取消预览</translation>
    </message>
    <message>
        <source>Cause Effect</source>
        <translation>相关效果</translation>
    </message>
    <message>
        <source>Cause Item</source>
        <translation>相关项</translation>
    </message>
    <message>
        <source>Cause Layer</source>
        <translation>相关图层</translation>
    </message>
    <message>
        <source>Change Language</source>
        <translation>切换语言</translation>
    </message>
    <message>
        <source>Change Profile</source>
        <translation>修改资料</translation>
    </message>
    <message>
        <source>Change editor group</source>
        <translation>更改编辑组</translation>
    </message>
    <message>
        <source>Check update</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>City, Trafic, River%1Time-lapse Photography</source>
        <translation>城市、交通、河流%1延时摄影</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Clear editor data</source>
        <translation>清除编辑数据</translation>
    </message>
    <message>
        <source>Click the load comp button to load selected AE comp</source>
        <translation>点击“加载合成”按钮加载在 AE 中选中的合成</translation>
    </message>
    <message>
        <source>Click to load the AE image layer as an editor accessory image</source>
        <translation>点击将 AE 图片图层加载为编辑器前景图</translation>
    </message>
    <message>
        <source>Click to load the AE image layer as an editor background image</source>
        <translation>点击将 AE 图片图层加载为编辑器背景图</translation>
    </message>
    <message>
        <source>Clickable area</source>
        <translation>可点击区域</translation>
    </message>
    <message>
        <source>Clickable area wifollow asset&apos;s transform</source>
        <translation>可点击区域跟随素材的变换</translation>
    </message>
    <message>
        <source>Comp is not supported</source>
        <translation>不支持该合成</translation>
    </message>
    <message>
        <source>Comp or asset size exceeded</source>
        <translation>合成或素材尺寸超出</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>公司名称</translation>
    </message>
    <message>
        <source>Company Name(Optional)</source>
        <translation>公司名称(选填)</translation>
    </message>
    <message>
        <source>Composite [%1] frame rate is [%2] is higher than the main composite frame rate, which may cause the rendering speed to decrease.</source>
        <translation>合成 [%1] 的帧率为 [%2]，高于主合成帧率，可能导致渲染速度下降。</translation>
    </message>
    <message>
        <source>Composite [%1] frame rate is [%2], and it is recommended to use the integer frame rate.</source>
        <translation>合成 [%1] 的帧率为 [%2]，建议使用整数帧率。</translation>
    </message>
    <message>
        <source>Composite or resource [%1] size is [%2 * %3], exceeded preset size</source>
        <translation>合成或素材 [%1] 的尺寸为 [%2 * %3]，超出了预设尺寸</translation>
    </message>
    <message>
        <source>Composition [%1] lacks a replaceable material source composition, possible cause:</source>
        <translation>合成 [%1] 缺少可替换素材的 source 合成，可能的原因：</translation>
    </message>
    <message>
        <source>Contact us</source>
        <translation>联系我们</translation>
    </message>
    <message>
        <source>Contains multiple clips</source>
        <translation>包含多个片段</translation>
    </message>
    <message>
        <source>Continue export</source>
        <translation>继续导出</translation>
    </message>
    <message>
        <source>Continue preview</source>
        <translation>继续预览</translation>
    </message>
    <message>
        <source>Core SDK: </source>
        <translation>核心 SDK：</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Create Template Comp</source>
        <translation>创建模板合成</translation>
    </message>
    <message>
        <source>Current frame</source>
        <translation>当前帧</translation>
    </message>
    <message>
        <source>Currently the latest version</source>
        <translation>当前已是最新版本</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Cycle interval</source>
        <translation>循环间隔</translation>
    </message>
    <message>
        <source>Cycles:</source>
        <translation>循环次数：</translation>
    </message>
    <message>
        <source>Default Location:</source>
        <translation>默认位置：</translation>
    </message>
    <message>
        <source>Default content</source>
        <translation>默认内容</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Design your animation on the text layer in the template composition. Note that you can only use character animation-related animators to design your animations, and other animation datas will not be exported.</source>
        <translation>请在模板合成的文字图层上设计动画。注意只能使用与逐字动画相关的动画制作工具，其他动画数据不会被导出。</translation>
    </message>
    <message>
        <source>Design your style on the text layer in template composition. Only the fill color, stroke color and the stroke&apos;s thickness information of the text layer can be exported.</source>
        <translation>请在模板合成的文字图层上设计样式。只会导出文字图层的填充颜色、描边颜色和描边粗细。</translation>
    </message>
    <message>
        <source>Designer Logout</source>
        <translation>设计师退出登录</translation>
    </message>
    <message>
        <source>Designer login</source>
        <translation>设计师登录</translation>
    </message>
    <message>
        <source>Developing</source>
        <translation>开发中</translation>
    </message>
    <message>
        <source>Dimension</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Disappear</source>
        <translation>消失</translation>
    </message>
    <message>
        <source>Display Switches</source>
        <translation>显示开关</translation>
    </message>
    <message>
        <source>Does not support 3D folding transformation</source>
        <translation>不支持 3D 折叠变换</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>Dynamic Frame</source>
        <translation>动态画框</translation>
    </message>
    <message>
        <source>Dynamic frame requires comp[%1]:</source>
        <translation>动态画框要求合成[%1]：</translation>
    </message>
    <message>
        <source>Dynamic template</source>
        <translation>动态模板</translation>
    </message>
    <message>
        <source>Edit Box:</source>
        <translation>编辑框：</translation>
    </message>
    <message>
        <source>Edit Profile</source>
        <translation>编辑资料</translation>
    </message>
    <message>
        <source>Edit box size</source>
        <translation>编辑框尺寸</translation>
    </message>
    <message>
        <source>Editor Data</source>
        <translation>编辑数据</translation>
    </message>
    <message>
        <source>Editor preview</source>
        <translation>编辑预览</translation>
    </message>
    <message>
        <source>Effect</source>
        <translation>效果</translation>
    </message>
    <message>
        <source>Effect Missing</source>
        <translation>缺少效果</translation>
    </message>
    <message>
        <source>Effects cannot be added on composition [%1], special effects need to be added inside the corresponding composite</source>
        <translation>合成 [%1] 上不能添加效果，特效需要添加在对应的合成内部</translation>
    </message>
    <message>
        <source>Email Used</source>
        <translation>邮箱已被使用</translation>
    </message>
    <message>
        <source>Email address is invalid, please check again!</source>
        <translation>邮箱地址无效，请重新检查！</translation>
    </message>
    <message>
        <source>Email address or mobile phone number is invalid, please check again!</source>
        <translation>邮箱地址或手机号无效，请重新检查！</translation>
    </message>
    <message>
        <source>Enable Stretch Interpolate</source>
        <translation>启用拉伸插值</translation>
    </message>
    <message>
        <source>Enable alpha</source>
        <translation>启用透明度</translation>
    </message>
    <message>
        <source>End of entry time:</source>
        <translation>入场结束时间：</translation>
    </message>
    <message>
        <source>Enter Key to Confirm,Ctrl+Enter Keys for New Line</source>
        <translation>按回车键确认，Ctrl+回车换行</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Export Template</source>
        <translation>导出模板</translation>
    </message>
    <message>
        <source>Export progress</source>
        <translation>导出进度</translation>
    </message>
    <message>
        <source>Export template</source>
        <translation>导出模板</translation>
    </message>
    <message>
        <source>Exporting</source>
        <translation>正在导出</translation>
    </message>
    <message>
        <source>Extra fields for replaceable assets&apos; duration</source>
        <translation>可替换素材时长的附加字段</translation>
    </message>
    <message>
        <source>Fail to load</source>
        <translation>加载失败</translation>
    </message>
    <message>
        <source>Fashion, Model%1Dress Collocation Show</source>
        <translation>时尚、模特%1服装搭配秀</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Filling method</source>
        <translation>填充方式</translation>
    </message>
    <message>
        <source>Filter is mainly used to adjust the color of the user&apos;s footage image.</source>
        <translation>滤镜主要用于调整用户素材画面的颜色。</translation>
    </message>
    <message>
        <source>Filter templates</source>
        <translation>滤镜</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>适应</translation>
    </message>
    <message>
        <source>Fit height with blur</source>
        <translation>适应高度并模糊</translation>
    </message>
    <message>
        <source>Fit width with blur</source>
        <translation>适应宽度并模糊</translation>
    </message>
    <message>
        <source>Fit with blur</source>
        <translation>适应并模糊</translation>
    </message>
    <message>
        <source>Folder does not have image</source>
        <translation>文件夹中没有图片</translation>
    </message>
    <message>
        <source>Follow End</source>
        <translation>跟随结束</translation>
    </message>
    <message>
        <source>Follow Start</source>
        <translation>跟随开始</translation>
    </message>
    <message>
        <source>Follow asset&apos;s transform</source>
        <translation>跟随素材的变换</translation>
    </message>
    <message>
        <source>Font name</source>
        <translation>字体名称</translation>
    </message>
    <message>
        <source>Foreground</source>
        <translation>前景</translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <source>Frame rate is too high</source>
        <translation>帧率过高</translation>
    </message>
    <message>
        <source>Framerate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Freeze End</source>
        <translation>冻结结尾</translation>
    </message>
    <message>
        <source>Go to update</source>
        <translation>前往更新</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Hide group</source>
        <translation>隐藏编辑组</translation>
    </message>
    <message>
        <source>Hide this editor group when users use the template,</source>
        <translation>用户使用模板时隐藏该编辑组，</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史记录</translation>
    </message>
    <message>
        <source>If there is a need for this, you should create a &apos;video effect&apos;.</source>
        <translation>如有此需要，请创建“视频特效”。</translation>
    </message>
    <message>
        <source>If your 3D layers from bottom to top are arranged from far to near in camera space, you can try to uncheck OIT option to speed up JX rendering</source>
        <translation>如果你的 3D 图层从下到上在摄像机空间中按由远及近排列，可以尝试取消勾选 OIT 以加快 JX 渲染</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>Illegal source composite</source>
        <translation>source 合成不合法</translation>
    </message>
    <message>
        <source>In the template composition, the &apos;Disappear&apos; layer represents for the disappearing footage, the &apos;Appear&apos; for appearing footage. Please use them to design your transition.</source>
        <translation>在模板合成中，“消失”图层代表消失的素材，“出现”图层代表出现的素材，请用它们设计你的转场。</translation>
    </message>
    <message>
        <source>Invalid Account</source>
        <translation>账号无效</translation>
    </message>
    <message>
        <source>Invalid animation</source>
        <translation>动画无效</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>文件无效</translation>
    </message>
    <message>
        <source>Invalid text layer</source>
        <translation>文字图层无效</translation>
    </message>
    <message>
        <source>It does not affect the display of editor group in the export process</source>
        <translation>不影响导出过程中编辑组的显示</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>JX Website</source>
        <translation>JX 网站</translation>
    </message>
    <message>
        <source>Lack of background music</source>
        <translation>缺少背景音乐</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>图层</translation>
    </message>
    <message>
        <source>Layer has unsupported effects</source>
        <translation>图层含有不支持的效果</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>图层</translation>
    </message>
    <message>
        <source>Layers in composite [%1] cannot add any special effects. Effects can be added to source composition.</source>
        <translation>合成 [%1] 中的图层不能添加任何特效，效果可添加到 source 合成中。</translation>
    </message>
    <message>
        <source>Light layer</source>
        <translation>灯光图层</translation>
    </message>
    <message>
        <source>Light layer used</source>
        <translation>使用了灯光图层</translation>
    </message>
    <message>
        <source>Likes</source>
        <translation>喜欢</translation>
    </message>
    <message>
        <source>Link asset</source>
        <translation>关联素材</translation>
    </message>
    <message>
        <source>Load From File</source>
        <translation>从文件加载</translation>
    </message>
    <message>
        <source>Load From Layer</source>
        <translation>从图层加载</translation>
    </message>
    <message>
        <source>Load Template Comp</source>
        <translation>加载模板合成</translation>
    </message>
    <message>
        <source>Load comp</source>
        <translation>加载合成</translation>
    </message>
    <message>
        <source>Load editor config info from layer</source>
        <translation>从图层加载编辑配置信息</translation>
    </message>
    <message>
        <source>Load group styles</source>
        <translation>加载编辑组样式</translation>
    </message>
    <message>
        <source>Load location from AE layer</source>
        <translation>从 AE 图层加载位置</translation>
    </message>
    <message>
        <source>Load text styles from AE text layer</source>
        <translation>从 AE 文字图层加载文字样式</translation>
    </message>
    <message>
        <source>Loading comp</source>
        <translation>正在加载合成</translation>
    </message>
    <message>
        <source>Lock Decoration</source>
        <translation>锁定装饰图</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Login Failed</source>
        <translation>登录失败</translation>
    </message>
    <message>
        <source>Login failed, please try again!</source>
        <translation>登录失败，请重试！</translation>
    </message>
    <message>
        <source>The sign-in kept from the last session was refused, please sign in again!</source>
        <translation>上次会话保留的登录被拒绝，请重新登录！</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>循环</translation>
    </message>
    <message>
        <source>Loop Setting:</source>
        <translation>循环设置：</translation>
    </message>
    <message>
        <source>Main comp</source>
        <translation>主合成</translation>
    </message>
    <message>
        <source>Main composite name error</source>
        <translation>主合成名称错误</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>保持宽高比</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>Maximum asset size</source>
        <translation>素材最大尺寸</translation>
    </message>
    <message>
        <source>Maximum word count</source>
        <translation>最大字数</translation>
    </message>
    <message>
        <source>Missing parameters</source>
        <translation>缺少参数</translation>
    </message>
    <message>
        <source>Missing segment layer</source>
        <translation>缺少 segment 图层</translation>
    </message>
    <message>
        <source>Missing source layer</source>
        <translation>缺少 source 图层</translation>
    </message>
    <message>
        <source>Mobile Phone Number Used</source>
        <translation>手机号已被使用</translation>
    </message>
    <message>
        <source>Mobile phone number is invalid, please check again!</source>
        <translation>手机号无效，请重新检查！</translation>
    </message>
    <message>
        <source>Modify group size</source>
        <translation>修改编辑组尺寸</translation>
    </message>
    <message>
        <source>Motion Title effect size exceeded</source>
        <translation>动态拼贴效果尺寸超出</translation>
    </message>
    <message>
        <source>Must have a layer of which  footage is a image file with the beginning name of &apos;JX_video1_&apos;.</source>
        <translation>必须有一个图层的素材是文件名以 &apos;JX_video1_&apos; 开头的图片文件。</translation>
    </message>
    <message>
        <source>Must have a layer of which  footage is a image file with the beginning name of &apos;JX_video2_&apos;.</source>
        <translation>必须有一个图层的素材是文件名以 &apos;JX_video2_&apos; 开头的图片文件。</translation>
    </message>
    <message>
        <source>Name Missing</source>
        <translation>缺少名称</translation>
    </message>
    <message>
        <source>Network Connection Failure</source>
        <translation>网络连接失败</translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>New Camera templates</source>
        <translation>新建摄像机模板</translation>
    </message>
    <message>
        <source>New Dynamic templates</source>
        <translation>新建动态模板</translation>
    </message>
    <message>
        <source>New Edit</source>
        <translation>新建剪辑</translation>
    </message>
    <message>
        <source>New Normal templates</source>
        <translation>新建标准模板</translation>
    </message>
    <message>
        <source>New Sticker templates</source>
        <translation>新建贴纸模板</translation>
    </message>
    <message>
        <source>New filter</source>
        <translation>新建滤镜</translation>
    </message>
    <message>
        <source>New template</source>
        <translation>新建模板</translation>
    </message>
    <message>
        <source>New version detected</source>
        <translation>检测到新版本</translation>
    </message>
    <message>
        <source>No Such Account</source>
        <translation>账号不存在</translation>
    </message>
    <message>
        <source>No Text Layer Selected</source>
        <translation>未选中文字图层</translation>
    </message>
    <message>
        <source>No adjustment layer with JX Look Up Image plugin founded.</source>
        <translation>未找到应用了 JX Look Up Image 插件的调整图层。</translation>
    </message>
    <message>
        <source>No background music has been added to the template</source>
        <translation>模板未添加背景音乐</translation>
    </message>
    <message>
        <source>No character animation is detected in &apos;%1&apos; text layer.</source>
        <translation>文字图层 &apos;%1&apos; 中未检测到逐字动画。</translation>
    </message>
    <message>
        <source>No cycle interval</source>
        <translation>无循环间隔</translation>
    </message>
    <message>
        <source>No main comp</source>
        <translation>没有主合成</translation>
    </message>
    <message>
        <source>No relevant data loaded, please try again later.</source>
        <translation>没有加载到相关数据，请稍后重试。</translation>
    </message>
    <message>
        <source>No replaceable assets&apos; origin file in Template package</source>
        <translation>模板包中不含可替换素材的原文件</translation>
    </message>
    <message>
        <source>No replacement source specified</source>
        <translation>未指定替换源</translation>
    </message>
    <message>
        <source>No such account, please register first!</source>
        <translation>账号不存在，请先注册！</translation>
    </message>
    <message>
        <source>No text layer is detected with content</source>
        <translation>未检测到有内容的文字图层</translation>
    </message>
    <message>
        <source>No web address is set for this entry (setting &quot;%1&quot;).</source>
        <translation>此入口未设置网址（设置项“%1”）。</translation>
    </message>
    <message>
        <source>Normal template</source>
        <translation>标准模板</translation>
    </message>
    <message>
        <source>Nothing is loaded yet!</source>
        <translation>尚未加载任何内容！</translation>
    </message>
    <message>
        <source>OIT enables JX to render order independent transparent 3D layers, it also affects JX&apos;s rendering speed.</source>
        <translation>OIT 使 JX 能渲染与顺序无关的透明 3D 图层，也会影响 JX 的渲染速度。</translation>
    </message>
    <message>
        <source>OIT render</source>
        <translation>OIT 渲染</translation>
    </message>
    <message>
        <source>Old mask data format</source>
        <translation>旧版蒙版数据格式</translation>
    </message>
    <message>
        <source>Only Support SDK 2.0</source>
        <translation>仅支持 SDK 2.0</translation>
    </message>
    <message>
        <source>Only Support SDK 3.0</source>
        <translation>仅支持 SDK 3.0</translation>
    </message>
    <message>
        <source>Only accept image</source>
        <translation>仅接受图片</translation>
    </message>
    <message>
        <source>Only accept video</source>
        <translation>仅接受视频</translation>
    </message>
    <message>
        <source>Only one layer is allowed in composition [%1]</source>
        <translation>合成 [%1] 中只允许有一个图层</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Open Brevik Community</source>
        <translation>打开 Brevik 社区</translation>
    </message>
    <message>
        <source>Open Products Window</source>
        <translation>打开工具窗口</translation>
    </message>
    <message>
        <source>Open Start Window</source>
        <translation>打开开始窗口</translation>
    </message>
    <message>
        <source>Open Tutorials Window</source>
        <translation>打开教程窗口</translation>
    </message>
    <message>
        <source>Open Wishlist</source>
        <translation>打开心愿单</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Open image</source>
        <translation>打开图片</translation>
    </message>
    <message>
        <source>Opening time:</source>
        <translation>出场开始时间：</translation>
    </message>
    <message>
        <source>Overall cycle</source>
        <translation>整体循环</translation>
    </message>
    <message>
        <source>Password has been reset, please login.</source>
        <translation>密码已重置，请登录。</translation>
    </message>
    <message>
        <source>Password reset</source>
        <translation>密码重置</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>播放器</translation>
    </message>
    <message>
        <source>Please Login</source>
        <translation>请登录</translation>
    </message>
    <message>
        <source>Please choose assets to play the template</source>
        <translation>请选择素材来播放模板</translation>
    </message>
    <message>
        <source>Please click first</source>
        <translation>请先点击</translation>
    </message>
    <message>
        <source>Please enter custom data</source>
        <translation>请输入自定义数据</translation>
    </message>
    <message>
        <source>Please enter new password</source>
        <translation>请输入新密码</translation>
    </message>
    <message>
        <source>Please enter verify code</source>
        <translation>请输入验证码</translation>
    </message>
    <message>
        <source>Please enter your email address or mobile phone number</source>
        <translation>请输入邮箱地址或手机号</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Please install &apos;JX Look Up Image&apos; plugin first!</source>
        <translation>请先安装 &apos;JX Look Up Image&apos; 插件！</translation>
    </message>
    <message>
        <source>Please re-enter new password</source>
        <translation>请再次输入新密码</translation>
    </message>
    <message>
        <source>Please re-enter your password</source>
        <translation>请再次输入密码</translation>
    </message>
    <message>
        <source>Please replace this layer with your sticker design</source>
        <translation>请用你设计的贴纸替换该图层</translation>
    </message>
    <message>
        <source>Please replace this layer with your text bubble design</source>
        <translation>请用你设计的文字气泡替换该图层</translation>
    </message>
    <message>
        <source>Please save your After Effects project first!</source>
        <translation>请先保存你的 After Effects 工程！</translation>
    </message>
    <message>
        <source>Please select a text layer to load style.</source>
        <translation>请选择一个文字图层来加载样式。</translation>
    </message>
    <message>
        <source>Please select an audio file in AE</source>
        <translation>请在 AE 中选择一个音频文件</translation>
    </message>
    <message>
        <source>Please set a name for your comp first!</source>
        <translation>请先为合成设置名称！</translation>
    </message>
    <message>
        <source>Please try again</source>
        <translation>请重试</translation>
    </message>
    <message>
        <source>Please use the wechat bound to the account to log in and set the password on the desktop!</source>
        <translation>请使用账号绑定的微信登录，并在电脑端设置密码！</translation>
    </message>
    <message>
        <source>Point Box</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>位置：</translation>
    </message>
    <message>
        <source>Preomp</source>
        <translation>预合成</translation>
    </message>
    <message>
        <source>Preview result</source>
        <translation>预览效果</translation>
    </message>
    <message>
        <source>Prompt box</source>
        <translation>提示框</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>已拒绝</translation>
    </message>
    <message>
        <source>Relative pos(percentage)</source>
        <translation>相对位置(百分比)</translation>
    </message>
    <message>
        <source>Remove Avatar</source>
        <translation>移除头像</translation>
    </message>
    <message>
        <source>Replaceable asset</source>
        <translation>可替换素材</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <source>Reset the clickable area</source>
        <translation>重置可点击区域</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重新播放</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>SDK Support</source>
        <translation>SDK 支持</translation>
    </message>
    <message>
        <source>Save editor data</source>
        <translation>保存编辑数据</translation>
    </message>
    <message>
        <source>Save success</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Secert</source>
        <translation>保密</translation>
    </message>
    <message>
        <source>See All Whishlist</source>
        <translation>查看所有心愿 &gt;&gt;</translation>
    </message>
    <message>
        <source>Select Avatar</source>
        <translation>选择头像</translation>
    </message>
    <message>
        <source>Select camera screen</source>
        <translation>选择摄像机画面</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>发送验证码</translation>
    </message>
    <message>
        <source>Sequence frame</source>
        <translation>序列帧</translation>
    </message>
    <message>
        <source>Set Avatar</source>
        <translation>设置头像</translation>
    </message>
    <message>
        <source>Set Nickname</source>
        <translation>设置昵称</translation>
    </message>
    <message>
        <source>Set Password</source>
        <translation>设置密码</translation>
    </message>
    <message>
        <source>Set a name for your %1</source>
        <translation>为你的%1设置名称</translation>
    </message>
    <message>
        <source>Set the name for your template</source>
        <translation>为你的模板设置名称</translation>
    </message>
    <message>
        <source>Set the size for your template</source>
        <translation>为你的模板设置尺寸</translation>
    </message>
    <message>
        <source>Set to comp size</source>
        <translation>设为合成尺寸</translation>
    </message>
    <message>
        <source>Set up custom data</source>
        <translation>设置自定义数据</translation>
    </message>
    <message>
        <source>Shape layer</source>
        <translation>形状图层</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Show Tutorial</source>
        <translation>查看教程</translation>
    </message>
    <message>
        <source>Size Adapt Type</source>
        <translation>尺寸适配方式</translation>
    </message>
    <message>
        <source>Snapping</source>
        <translation>吸附</translation>
    </message>
    <message>
        <source>Solid Color</source>
        <translation>纯色</translation>
    </message>
    <message>
        <source>Solid layer</source>
        <translation>纯色图层</translation>
    </message>
    <message>
        <source>Split interval setting:</source>
        <translation>分段区间设置：</translation>
    </message>
    <message>
        <source>Sticker Settings:</source>
        <translation>贴纸设置：</translation>
    </message>
    <message>
        <source>Sticker is used to add a static sticker image or an animated sticker effect to the user&apos;s footage.</source>
        <translation>贴纸用于为用户素材添加静态贴纸图片或动态贴纸效果。</translation>
    </message>
    <message>
        <source>Sticker templates</source>
        <translation>贴纸模板</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>Successfully saved</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Support Both SDKs</source>
        <translation>同时支持两种 SDK</translation>
    </message>
    <message>
        <source>Template Settings</source>
        <translation>模板设置</translation>
    </message>
    <message>
        <source>Template export failed</source>
        <translation>模板导出失败</translation>
    </message>
    <message>
        <source>Template export success</source>
        <translation>模板导出成功</translation>
    </message>
    <message>
        <source>Template is invalid</source>
        <translation>模板无效</translation>
    </message>
    <message>
        <source>Template preview</source>
        <translation>模板预览</translation>
    </message>
    <message>
        <source>Template preview failed</source>
        <translation>模板预览失败</translation>
    </message>
    <message>
        <source>Text animation is used to add  the animations of entry, exit, and cycle to text content user input.</source>
        <translation>文字动画用于为用户输入的文字内容添加入场、出场和循环动画。</translation>
    </message>
    <message>
        <source>Text bubble is used to add bubble sticker effect to text content as background.</source>
        <translation>文字气泡用于为文字内容添加气泡贴纸作为背景。</translation>
    </message>
    <message>
        <source>Text bubbles require a text box to constrain the text</source>
        <translation>文字气泡需要一个文本框来约束文字</translation>
    </message>
    <message>
        <source>Text size is higher than line height</source>
        <translation>字号大于行高</translation>
    </message>
    <message>
        <source>Text style is used to set style for the text content.</source>
        <translation>文字样式用于为文字内容设置样式。</translation>
    </message>
    <message>
        <source>The 2 passwords you set are different, please check again!</source>
        <translation>两次输入的密码不一致，请重新检查！</translation>
    </message>
    <message>
        <source>The [%2] layer [%3] under composition [%1] does not support this type of layer</source>
        <translation>合成 [%1] 下第 [%2] 个图层 [%3] 的图层类型不受支持</translation>
    </message>
    <message>
        <source>The [%2] layer [%3] under composition [%1] effect [Motion tile] extension exceeds 4096, some devices do not support</source>
        <translation>合成 [%1] 下第 [%2] 个图层 [%3] 的效果 [动态拼贴] 扩展超过 4096，部分设备不支持</translation>
    </message>
    <message>
        <source>The [%2] layer [%3] under composition [%1] is light layer, it won&apos;t work except for JX_Quick3D Effect</source>
        <translation>合成 [%1] 下第 [%2] 个图层 [%3] 是灯光图层，除 JX_Quick3D 效果外不起作用</translation>
    </message>
    <message>
        <source>The [%2] layer [%3] under composition [%1] uses an unsupported blend mode</source>
        <translation>合成 [%1] 下第 [%2] 个图层 [%3] 使用了不支持的混合模式</translation>
    </message>
    <message>
        <source>The [%2] layer [%3] under composition [%1] uses an unsupported effect [%4]</source>
        <translation>合成 [%1] 下第 [%2] 个图层 [%3] 使用了不支持的效果 [%4]</translation>
    </message>
    <message>
        <source>The [%2] layer [%3] under composition [%1] uses an unsupported fold transformation attribute</source>
        <translation>合成 [%1] 下第 [%2] 个图层 [%3] 使用了不支持的折叠变换属性</translation>
    </message>
    <message>
        <source>The [%2] layer [%3] under composition [%1] uses an unsupported layer style [%4]</source>
        <translation>合成 [%1] 下第 [%2] 个图层 [%3] 使用了不支持的图层样式 [%4]</translation>
    </message>
    <message>
        <source>The avatar must be an image file of at most 5 MB, please choose another one!</source>
        <translation>头像必须是不超过 5 MB 的图片文件，请重新选择！</translation>
    </message>
    <message>
        <source>The camera template does not specify a camera screen replacement source</source>
        <translation>摄像机模板未指定摄像机画面的替换源</translation>
    </message>
    <message>
        <source>The composite frame rate is not an integer</source>
        <translation>合成帧率不是整数</translation>
    </message>
    <message>
        <source>The composition name of the camera screen must start with source</source>
        <translation>摄像机画面的合成名称必须以 source 开头</translation>
    </message>
    <message>
        <source>The file is not an image, please choose another one!</source>
        <translation>该文件不是图片，请重新选择！</translation>
    </message>
    <message>
        <source>The image layer in the template composition represents the user&apos;s footage, and you design the relevant animations for it. Note that you can only add anchor points, positions, rotations, scales, and transparency animations.</source>
        <translation>模板合成中的图片图层代表用户的素材，请为它设计相应的动画。注意只能添加锚点、位置、旋转、缩放和透明度动画。</translation>
    </message>
    <message>
        <source>The main composition contains layers other than exit, entity, segment, foreground, background composition, and its effect is ignored.</source>
        <translation>主合成中含有 exit、entity、segment、foreground、background 合成以外的图层，其效果将被忽略。</translation>
    </message>
    <message>
        <source>The maximum height of the compositing or asset that the security check allows</source>
        <translation>安全检查允许的合成或素材的最大高度</translation>
    </message>
    <message>
        <source>The maximum width of the compositing or asset that the security check allows</source>
        <translation>安全检查允许的合成或素材的最大宽度</translation>
    </message>
    <message>
        <source>The path of exporting file</source>
        <translation>导出文件的路径</translation>
    </message>
    <message>
        <source>The required animation is missing</source>
        <translation>缺少必需的动画</translation>
    </message>
    <message>
        <source>The required file is missing</source>
        <translation>缺少必需的文件</translation>
    </message>
    <message>
        <source>The server did not respond to the request you sent.</source>
        <translation>服务器没有响应你发送的请求。</translation>
    </message>
    <message>
        <source>The size of the group in UI2.0 defaults to the main composite size. Turn on this option to set the group default size to the resource size.</source>
        <translation>UI2.0 中编辑组的尺寸默认为主合成尺寸。开启此项后编辑组默认尺寸将设为素材尺寸。</translation>
    </message>
    <message>
        <source>The storage upload address is not set or is not https, so nothing was sent.</source>
        <translation>未设置存储上传地址或该地址不是 https，因此没有发送任何内容。</translation>
    </message>
    <message>
        <source>The template could not be loaded. Please check</source>
        <translation>无法加载模板，请检查</translation>
    </message>
    <message>
        <source>The template lacks the necessary segment composition, possibly because:</source>
        <translation>模板缺少必需的 segment 合成，可能的原因：</translation>
    </message>
    <message>
        <source>The text will adapt to the text box</source>
        <translation>文字将适应文本框</translation>
    </message>
    <message>
        <source>The update service address is not an https address (setting &quot;%1&quot;).</source>
        <translation>更新服务地址不是 https 地址（设置项“%1”）。</translation>
    </message>
    <message>
        <source>The verify code is expired, please set a new one!</source>
        <translation>验证码已过期，请重新获取！</translation>
    </message>
    <message>
        <source>The verify code is invalid, please check again!</source>
        <translation>验证码无效，请重新检查！</translation>
    </message>
    <message>
        <source>The web service address is not set or is not https, so nothing was sent.</source>
        <translation>未设置网络服务地址或该地址不是 https，因此没有发送任何内容。</translation>
    </message>
    <message>
        <source>There can only be one composition in this mode. You have added %1 compositions at present.</source>
        <translation>此模式下只能有一个合成，你目前添加了 %1 个合成。</translation>
    </message>
    <message>
        <source>There can only be one layer. You have added %1 compositions at present.</source>
        <translation>只能有一个图层，你目前添加了 %1 个合成。</translation>
    </message>
    <message>
        <source>There is a problem changing the profile. Error Code: </source>
        <translation>修改资料时出现问题。错误码：</translation>
    </message>
    <message>
        <source>The service gave no valid answer, please try again later.</source>
        <translation>服务没有给出有效的答复，请稍后重试。</translation>
    </message>
    <message>
        <source>The avatar could not be uploaded, please try again later.</source>
        <translation>头像未能上传，请稍后重试。</translation>
    </message>
    <message>
        <source>There is a problem logging in. Error Code: </source>
        <translation>登录时出现问题。错误码：</translation>
    </message>
    <message>
        <source>There is no password set for this account.</source>
        <translation>该账号未设置密码。</translation>
    </message>
    <message>
        <source>There may be errors in the exported data, please contact the technician.</source>
        <translation>导出的数据可能有误，请联系技术人员。</translation>
    </message>
    <message>
        <source>This layer represents user footage, please design your animation</source>
        <translation>该图层代表用户素材，请设计你的动画</translation>
    </message>
    <message>
        <source>This layer represents user footage, please design your effect</source>
        <translation>该图层代表用户素材，请设计你的效果</translation>
    </message>
    <message>
        <source>This layer represents user footage, you can only add keyframe to this layer</source>
        <translation>该图层代表用户素材，只能为该图层添加关键帧</translation>
    </message>
    <message>
        <source>This operation is invalid, detected that some of</source>
        <translation>此操作无效，检测到部分</translation>
    </message>
    <message>
        <source>This operation is invalid, please check that the currently</source>
        <translation>此操作无效，请检查当前</translation>
    </message>
    <message>
        <source>Time Extend Type</source>
        <translation>时间延展方式</translation>
    </message>
    <message>
        <source>Time Follow Type</source>
        <translation>时间跟随方式</translation>
    </message>
    <message>
        <source>Too many compositions</source>
        <translation>合成过多</translation>
    </message>
    <message>
        <source>Too many layers</source>
        <translation>图层过多</translation>
    </message>
    <message>
        <source>Total frames</source>
        <translation>总帧数</translation>
    </message>
    <message>
        <source>Total length:</source>
        <translation>总长度：</translation>
    </message>
    <message>
        <source>Track animation is mainly used to animate the sticker user added like entry, exit and cycle.</source>
        <translation>轨道动画主要用于为用户添加的贴纸制作入场、出场和循环动画。</translation>
    </message>
    <message>
        <source>Transcoding</source>
        <translation>正在转码</translation>
    </message>
    <message>
        <source>Transcoding progress</source>
        <translation>转码进度</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>变换</translation>
    </message>
    <message>
        <source>Transparent Background</source>
        <translation>透明背景</translation>
    </message>
    <message>
        <source>Turn on this option to expert with no replaceable assets&apos; file</source>
        <translation>开启此项后导出时不含可替换素材的文件</translation>
    </message>
    <message>
        <source>Turn on this option to export extra fields for replaceable assets&apos; duration</source>
        <translation>开启此项后导出可替换素材时长的附加字段</translation>
    </message>
    <message>
        <source>Turn on this option to export masked data in the old format</source>
        <translation>开启此项后以旧格式导出蒙版数据</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>UI2.0 group set to resource size</source>
        <translation>UI2.0 编辑组设为素材尺寸</translation>
    </message>
    <message>
        <source>Unable to connect to remote server.</source>
        <translation>无法连接到远程服务器。</translation>
    </message>
    <message>
        <source>Unable to create</source>
        <translation>无法创建</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Unhandled</source>
        <translation>未处理</translation>
    </message>
    <message>
        <source>Unload template</source>
        <translation>卸载模板</translation>
    </message>
    <message>
        <source>Unlock Decoration</source>
        <translation>解锁装饰图</translation>
    </message>
    <message>
        <source>Unrecognized layer</source>
        <translation>无法识别的图层</translation>
    </message>
    <message>
        <source>Unsupported effect</source>
        <translation>不支持的效果</translation>
    </message>
    <message>
        <source>Unsupported layer</source>
        <translation>不支持的图层</translation>
    </message>
    <message>
        <source>Unsupported layer blend mode</source>
        <translation>不支持的图层混合模式</translation>
    </message>
    <message>
        <source>Unsupported layer style</source>
        <translation>不支持的图层样式</translation>
    </message>
    <message>
        <source>Update later</source>
        <translation>稍后更新</translation>
    </message>
    <message>
        <source>Updated version</source>
        <translation>版本更新</translation>
    </message>
    <message>
        <source>Uploading Avatar</source>
        <translation>正在上传头像</translation>
    </message>
    <message>
        <source>Uploading Avatar, please wait...</source>
        <translation>正在上传头像，请稍候……</translation>
    </message>
    <message>
        <source>Use The JX Look Up Image plugin for filter design and please do not use any other effects or footages to adjust the image.</source>
        <translation>请使用 JX Look Up Image 插件设计滤镜，不要使用其他效果或素材调整画面。</translation>
    </message>
    <message>
        <source>Verify Code Expired</source>
        <translation>验证码已过期</translation>
    </message>
    <message>
        <source>Verify Code Sent</source>
        <translation>验证码已发送</translation>
    </message>
    <message>
        <source>Verify code has sent, please check!</source>
        <translation>验证码已发送，请查收！</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video animation is mainly used to add animatable effects such as entry, exit, and cycle to user&apos;s footage.</source>
        <translation>视频动画主要用于为用户素材添加入场、出场和循环等动画效果。</translation>
    </message>
    <message>
        <source>Video effect is used to add effects like  mosaic or glitch effect to user&apos;s footage.</source>
        <translation>视频特效用于为用户素材添加马赛克、故障等效果。</translation>
    </message>
    <message>
        <source>Video transition is used to add dynamic transition effect to two different footages.</source>
        <translation>视频转场用于为两段不同的素材添加动态转场效果。</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Web Service</source>
        <translation>网络服务</translation>
    </message>
    <message>
        <source>Welcome to register as a designer!</source>
        <translation>欢迎注册成为设计师！</translation>
    </message>
    <message>
        <source>When exporting text bubbles, try to merge your bubble styles into a PNG image or a PNG frame sequence, and adjust the position and size of the text box to fit the bubble size.</source>
        <translation>导出文字气泡时，请尽量把气泡样式合并为一张 PNG 图片或 PNG 序列帧，并调整文本框的位置和大小以适应气泡。</translation>
    </message>
    <message>
        <source>When you export the sticker, please make sure that all the effects in the composition have been pre-rendered and merged into one layer, and if there is an animated effect, render the effect as a sequence frame in PNG format.</source>
        <translation>导出贴纸时，请确保合成中的所有效果都已预渲染并合并为一个图层；如有动画效果，请渲染为 PNG 格式的序列帧。</translation>
    </message>
    <message>
        <source>Whether a comp is selected for loading</source>
        <translation>是否选中了要加载的合成</translation>
    </message>
    <message>
        <source>Whether your project is saved</source>
        <translation>你的工程是否已保存</translation>
    </message>
    <message>
        <source>Whole Process</source>
        <translation>全程</translation>
    </message>
    <message>
        <source>Wrong Email Address</source>
        <translation>邮箱地址错误</translation>
    </message>
    <message>
        <source>Wrong Mobile Phone Number</source>
        <translation>手机号错误</translation>
    </message>
    <message>
        <source>Wrong Password</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Wrong Verify Code</source>
        <translation>验证码错误</translation>
    </message>
    <message>
        <source>Wrong password, please check!</source>
        <translation>密码错误，请检查！</translation>
    </message>
    <message>
        <source>You can animate this layer with character animators</source>
        <translation>你可以用逐字动画工具为该图层制作动画</translation>
    </message>
    <message>
        <source>You can only export one valid text layer at most. You have %1 text layers added, the first one is exported in default, and the others are invalid.</source>
        <translation>最多只能导出一个有效的文字图层。你添加了 %1 个文字图层，默认导出第一个，其他无效。</translation>
    </message>
    <message>
        <source>You have %1 text layers added. There is only one valid layer in the current mode.</source>
        <translation>你添加了 %1 个文字图层，当前模式下只有一个有效图层。</translation>
    </message>
    <message>
        <source>You need to restart AE to make new language take effect.</source>
        <translation>需要重启 AE 才能使新语言生效。</translation>
    </message>
    <message>
        <source>Your current template will be cleared if logout!</source>
        <translation>退出登录后当前模板将被清除！</translation>
    </message>
    <message>
        <source>background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>current version %1</source>
        <translation>当前版本 %1</translation>
    </message>
    <message>
        <source>foreground</source>
        <translation>前景</translation>
    </message>
    <message>
        <source>go login</source>
        <translation>去登录</translation>
    </message>
    <message>
        <source>latest version %1</source>
        <translation>最新版本 %1</translation>
    </message>
    <message>
        <source>loaded composition is consistent with the existing project in After Effects</source>
        <translation>加载的合成与 After Effects 中现有的工程一致</translation>
    </message>
    <message>
        <source>the loaded content has been deleted in After Effects</source>
        <translation>已加载的内容已在 After Effects 中被删除</translation>
    </message>
    <message>
        <source>Item Error</source>
        <translation>项目错误</translation>
    </message>
    <message>
        <source>Layer Error</source>
        <translation>图层错误</translation>
    </message>
    <message>
        <source>Effect Error</source>
        <translation>效果错误</translation>
    </message>
    <message>
        <source>Item Warning</source>
        <translation>项目警告</translation>
    </message>
    <message>
        <source>Layer Warning</source>
        <translation>图层警告</translation>
    </message>
    <message>
        <source>Effect Warning</source>
        <translation>效果警告</translation>
    </message>
    <message>
        <source>The project has not been saved yet: save it, then load the comp again.</source>
        <translation>工程尚未保存：请先保存工程，再重新加载合成。</translation>
    </message>
    <message>
        <source>No comp is active: select the comp to load in After Effects.</source>
        <translation>没有活动的合成：请在 After Effects 中选中要加载的合成。</translation>
    </message>
    <message>
        <source>The comp cannot be converted</source>
        <translation>该合成无法转换</translation>
    </message>
    <message>
        <source>The server&apos;s certificate was refused: the connection would not be safe, so nothing was sent.</source>
        <translation>服务器证书被拒绝：连接不安全，因此没有发送任何内容。</translation>
    </message>
    <message>
        <source>the composition &quot;%1&quot; cannot be exported: %2</source>
        <translation>合成“%1”无法导出：%2</translation>
    </message>
    <message>
        <source>the solid &quot;%1&quot; cannot be exported: %2</source>
        <translation>纯色“%1”无法导出：%2</translation>
    </message>
    <message>
        <source>the composition of %1 x %2 pixels shown by the layer &quot;%3&quot; cannot be exported: %4</source>
        <translation>图层“%3”显示的 %1 x %2 像素的合成无法导出：%4</translation>
    </message>
    <message>
        <source>the composition &quot;%1&quot; contains itself (%2): it cannot be exported</source>
        <translation>合成“%1”包含其自身（%2），无法导出</translation>
    </message>
    <message>
        <source>its frame rate %1 is not above 0</source>
        <translation>其帧速率 %1 不大于 0</translation>
    </message>
    <message>
        <source>its duration %1/%2 is not a host time of 0 or more</source>
        <translation>其时长 %1/%2 不是大于或等于 0 的宿主时间</translation>
    </message>
    <message>
        <source>it lasts no whole frame at %1 fps</source>
        <translation>按 %1 fps 计不足一整帧</translation>
    </message>
    <message>
        <source>its duration of %1 s is longer than a host time at the scale %2 can hold</source>
        <translation>其时长 %1 秒超出了时间刻度 %2 下宿主时间所能表示的范围</translation>
    </message>
    <message>
        <source>its size %1 x %2 is outside 1 to %3 pixels a side</source>
        <translation>其尺寸 %1 x %2 超出了每边 1 到 %3 像素的范围</translation>
    </message>
    <message>
        <source>compositions nested more than %1 deep (&quot;%2&quot; within it)</source>
        <translation>合成嵌套超过 %1 层（其中有“%2”）</translation>
    </message>
    <message>
        <source>compositions nested %1 deep, more than %2</source>
        <translation>合成嵌套了 %1 层，超过了 %2 层</translation>
    </message>
    <message>
        <source>compositions shown more than %1 times over</source>
        <translation>合成被重复显示超过 %1 次</translation>
    </message>
    <message>
        <source>%1 of %2 frames at %3 fps is beyond the ceiling of %4 frames and %5 s</source>
        <translation>%1为 %2 帧（%3 fps），超出了 %4 帧、%5 秒的上限</translation>
    </message>
    <message>
        <source>length of composition %1</source>
        <translation>合成 %1 的时长</translation>
    </message>
    <message>
        <source>%1 &apos;%2&apos; of %3 x %4 pixels needs %5 MiB of texture, above the budget of %6 MiB</source>
        <translation>%3 x %4 像素的%1“%2”需要 %5 MiB 纹理，超出了 %6 MiB 的预算</translation>
    </message>
    <message>
        <source>composition</source>
        <translation>合成</translation>
    </message>
    <message>
        <source>solid</source>
        <translation>纯色</translation>
    </message>
    <message>
        <source>the text &quot;%1&quot; cannot be exported: %2</source>
        <translation>文字“%1”无法导出：%2</translation>
    </message>
    <message>
        <source>its picture of %1 x %2 pixels is %3 than the engine&apos;s largest side of %4 pixels</source>
        <translation>其图片为 %1 x %2 像素，%3超出了引擎每边最大的 %4 像素</translation>
    </message>
    <message>
        <source>wider</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>taller</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>the picture of text</source>
        <translation>文字图片</translation>
    </message>
    <message>
        <source>its picture was not written: %1</source>
        <translation>其图片未能写入：%1</translation>
    </message>
    <message>
        <source>the footage &quot;%1&quot; cannot be exported: the source %2 is %3, not a file</source>
        <translation>素材“%1”无法导出：源 %2 是%3，而不是普通文件</translation>
    </message>
    <message>
        <source>the source %1 is %2, not a file</source>
        <translation>源 %1 是%2，而不是普通文件</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>a character device</source>
        <translation>字符设备</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>块设备</translation>
    </message>
    <message>
        <source>a pipe</source>
        <translation>管道</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>no regular file</source>
        <translation>其他特殊文件</translation>
    </message>
    <message>
        <source>the data block of %1 holds a number that is not finite (stream %2)</source>
        <translation>%1 的数据块含有非有限数值（流 %2）</translation>
    </message>
    <message>
        <source>the asset &quot;%1&quot; cannot be exported: %2 %3 frames at %4 fps, more than the %5 a duration holds</source>
        <translation>素材“%1”无法导出：%2 %3 帧（%4 fps），超过了时长所能容纳的 %5</translation>
    </message>
    <message>
        <source>its source lasts</source>
        <translation>其源时长为</translation>
    </message>
    <message>
        <source>its layers show its source up to</source>
        <translation>其图层显示其源直至</translation>
    </message>
    <message>
        <source>the composition &quot;%1&quot; cannot be exported as a dynamic template: no segment composition is placed in it (a composition whose name starts with &quot;segment&quot;, shown by a layer of it)</source>
        <translation>合成“%1”无法导出为动态模板：其中没有放置 segment 合成（名称以“segment”开头、由其图层显示的合成）</translation>
    </message>
    <message>
        <source>the exported %1 could not be checked: the export ran out of memory</source>
        <translation>无法检查导出的 %1：导出时内存不足</translation>
    </message>
    <message>
        <source>the main document could not be written (no folder)</source>
        <translation>主文档无法写入（没有文件夹）</translation>
    </message>
    <message>
        <source>the main document %1</source>
        <translation>主文档 %1</translation>
    </message>
    <message>
        <source>the data file %1</source>
        <translation>数据文件 %1</translation>
    </message>
    <message>
        <source>the decoration %1 was not written</source>
        <translation>装饰图片 %1 未能写入</translation>
    </message>
    <message>
        <source>an asset file was not copied: %1</source>
        <translation>有素材文件未能复制：%1</translation>
    </message>
    <message>
        <source>not every asset file was copied</source>
        <translation>并非所有素材文件都已复制</translation>
    </message>
    <message>
        <source>the music file could not be written</source>
        <translation>音乐文件无法写入</translation>
    </message>
    <message>
        <source>the source file %1 does not exist</source>
        <translation>源文件 %1 不存在</translation>
    </message>
    <message>
        <source>the source file %1 cannot be read (%2)</source>
        <translation>无法读取源文件 %1（%2）</translation>
    </message>
    <message>
        <source>the source file %1 was not copied to %2 (%3)</source>
        <translation>源文件 %1 未能复制到 %2（%3）</translation>
    </message>
    <message>
        <source>the source file %1 was not copied</source>
        <translation>源文件 %1 未能复制</translation>
    </message>
    <message>
        <source>the picture %1 of %2 x %3 pixels could not be encoded (%4)</source>
        <translation>图片 %1（%2 x %3 像素）无法编码（%4）</translation>
    </message>
    <message>
        <source>%1 could not be created (%2)</source>
        <translation>%1 无法创建（%2）</translation>
    </message>
    <message>
        <source>%1 could not be written (%2)</source>
        <translation>%1 无法写入（%2）</translation>
    </message>
    <message>
        <source>The web service sent no profile.</source>
        <translation>网络服务没有返回个人资料。</translation>
    </message>
    <message>
        <source>The profile&apos;s name is not text.</source>
        <translation>个人资料中的名字不是文本。</translation>
    </message>
    <message>
        <source>The profile has no name with a visible character.</source>
        <translation>个人资料中没有含可见字符的名字。</translation>
    </message>
    <message>
        <source>The profile&apos;s company is not text.</source>
        <translation>个人资料中的公司不是文本。</translation>
    </message>
    <message>
        <source>The profile&apos;s avatar address is not text of at most 2048 characters.</source>
        <translation>个人资料中的头像地址不是最多 2048 个字符的文本。</translation>
    </message>
    <message>
        <source>The profile&apos;s sex is not one of the form&apos;s values.</source>
        <translation>个人资料中的性别不是表单中的选项。</translation>
    </message>
    <message>
        <source>The web service could not be reached.</source>
        <translation>无法连接网络服务。</translation>
    </message>
    <message>
        <source>The web service refused the sign-in&apos;s profile. Error Code: </source>
        <translation>网络服务拒绝了此次登录的个人资料。错误码：</translation>
    </message>
    <message>
        <source>The web service accepted the sign-in but sent no token.</source>
        <translation>网络服务接受了登录，但没有返回令牌。</translation>
    </message>
    <message>
        <source>The nickname has no visible character, please enter another one!</source>
        <translation>昵称没有可见字符，请输入其他昵称！</translation>
    </message>
    <message>
        <source>The profile was changed, but the reply&apos;s profile cannot be shown:</source>
        <translation>个人资料已修改，但回复中的个人资料无法显示：</translation>
    </message>
    <message>
        <source>The avatar could not be uploaded: the web service gave no upload token.</source>
        <translation>头像无法上传：网络服务没有提供上传令牌。</translation>
    </message>
    <message>
        <source>The avatar address is not set or is not https, so the avatar was not taken over.</source>
        <translation>头像地址未设置或不是 https，因此头像未被采用。</translation>
    </message>
    <message>
        <source>the export folder %1 does not exist</source>
        <translation>导出文件夹“%1”不存在</translation>
    </message>
    <message>
        <source>the export folder %1 is not a folder</source>
        <translation>导出文件夹“%1”不是文件夹</translation>
    </message>
    <message>
        <source>the export folder %1 is not writable (%2)</source>
        <translation>导出文件夹“%1”不可写（%2）</translation>
    </message>
    <message>
        <source>the export folder %1 cannot be opened (%2)</source>
        <translation>无法打开导出文件夹“%1”（%2）</translation>
    </message>
    <message>
        <source>another export is writing into %1: export again once it has ended</source>
        <translation>另一个导出正在写入“%1”：请在它结束后再导出</translation>
    </message>
    <message>
        <source>an earlier export into %1 was stopped while it moved its files, and its record of them in %2 is damaged: the folders are left as they are</source>
        <translation>之前导出到“%1”的操作在移动文件时被中止，而它在“%2”中的移动记录已损坏：文件夹保持原样</translation>
    </message>
    <message>
        <source>an earlier export into %1 was stopped while it moved its files, and they could not all be moved back (%2): what is left of them is in %3</source>
        <translation>之前导出到“%1”的操作在移动文件时被中止，而这些文件未能全部移回（%2）：剩下的文件在“%3”中</translation>
    </message>
    <message>
        <source>the record of the moves could not be written in %1 (%2)</source>
        <translation>无法在“%1”中写入移动记录（%2）</translation>
    </message>
    <message>
        <source>the project&apos;s file %1 lies where the export writes %2: move it out of the export folder, or export into another folder</source>
        <translation>工程的文件“%1”位于导出要写入的“%2”处：请将它移出导出文件夹，或导出到另一个文件夹</translation>
    </message>
    <message>
        <source>the source file %1 changed while it was copied to %2 (%3 bytes were read of %4): export again once it is no longer written</source>
        <translation>源文件“%1”在复制到“%2”时发生了变化（共 %4 字节，读取了 %3 字节）：请在它不再被写入后再导出</translation>
    </message>
    <message>
        <source>%1/%2 is a mount point (another file system, or another mount of one): an export moves its files into the export folder and cannot move them across a mount; export into a folder without a mount point where the export writes</source>
        <translation>“%1/%2”是挂载点（另一个文件系统，或同一文件系统的另一次挂载）：导出会把文件移入导出文件夹，无法跨挂载点移动；请导出到写入位置没有挂载点的文件夹</translation>
    </message>
    <message>
        <source>%1; what the export folder held could not all be moved back: the rest is in %2</source>
        <translation>%1；导出文件夹原有的内容未能全部移回：其余内容在“%2”中</translation>
    </message>
    <message>
        <source>%1: a mount point lies where the export writes</source>
        <translation>%1：导出写入的位置有挂载点</translation>
    </message>
    <message>
        <source>no scratch folder could be made beside or inside %1 (%2)</source>
        <translation>无法在“%1”旁边或其中创建临时文件夹（%2）</translation>
    </message>
    <message>
        <source>no room for the previous contents of %1 in the scratch folder</source>
        <translation>临时文件夹中没有空间存放“%1”原有的内容</translation>
    </message>
    <message>
        <source>%1 could not be moved into %2 (%3)</source>
        <translation>“%1”无法移入“%2”（%3）</translation>
    </message>
    <message>
        <source>%1 could not be replaced (%2)</source>
        <translation>“%1”无法替换（%2）</translation>
    </message>
    <message>
        <source>the export was stopped</source>
        <translation>导出已被中止</translation>
    </message>
    <message>
        <source>the process is being stopped</source>
        <translation>进程正在停止</translation>
    </message>
    <message>
        <source>the template was not written</source>
        <translation>模板未能写入</translation>
    </message>
    <message>
        <source>The new language is used for what opens from now on; the windows already open change at the next start.</source>
        <translation>新语言将用于此后打开的内容；已打开的窗口在下次启动后更改。</translation>
    </message>
</context>
</TS>
