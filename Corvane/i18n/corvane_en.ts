<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BarChart</name>
    <message>
        <source>%1：无记录</source>
        <translation>%1: no record</translation>
    </message>
    <message>
        <source>%1：%2 根</source>
        <translation>%1: %2 sticks</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
</context>
<context>
    <name>BatteryCard</name>
    <message>
        <source>充电盒</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>烟杆</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>累计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>根</source>
        <translation>sticks</translation>
    </message>
</context>
<context>
    <name>BatteryHealthSheet</name>
    <message>
        <source>电池健康监测</source>
        <translation>Battery health</translation>
    </message>
    <message>
        <source>基于 BLE 实时电芯电压与累计循环推算</source>
        <translation>Estimated from the live cell voltage and the cycles so far</translation>
    </message>
    <message>
        <source>充电盒电芯电压</source>
        <translation>Charger cell voltage</translation>
    </message>
    <message>
        <source>待读取</source>
        <translation>Not read yet</translation>
    </message>
    <message>
        <source>3.30 V 亏电</source>
        <translation>3.30 V empty</translation>
    </message>
    <message>
        <source>3.80 V 标准</source>
        <translation>3.80 V normal</translation>
    </message>
    <message>
        <source>4.20 V 满电</source>
        <translation>4.20 V full</translation>
    </message>
    <message>
        <source>等效循环</source>
        <translation>Equivalent cycles</translation>
    </message>
    <message>
        <source>约 %1 次</source>
        <translation>about %1</translation>
    </message>
    <message>
        <source>充电盒电量</source>
        <translation>Charger level</translation>
    </message>
    <message>
        <source>烟杆电量</source>
        <translation>Holder level</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ConnectionCard</name>
    <message>
        <source>请先在系统设置的蓝牙面板中开启蓝牙，并确认电脑已接入蓝牙适配器。</source>
        <translation>Turn Bluetooth on in the system settings and make sure the computer has a Bluetooth adapter.</translation>
    </message>
    <message>
        <source>打开充电盒盖或轻按盒身按键唤醒设备，系统将自动重连已保存的 IQOS。</source>
        <translation>Open the charger lid or press its button to wake the device; the saved IQOS reconnects by itself.</translation>
    </message>
    <message>
        <source>正在连接设备…</source>
        <translation>Connecting to the device…</translation>
    </message>
    <message>
        <source>正在读取设备数据…</source>
        <translation>Reading the device…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>停止搜索</source>
        <translation>Stop searching</translation>
    </message>
    <message>
        <source>搜索附近 IQOS</source>
        <translation>Search for IQOS nearby</translation>
    </message>
    <message>
        <source>忘记已保存设备</source>
        <translation>Forget the saved device</translation>
    </message>
    <message>
        <source>设备不在附近，正在等待它出现…</source>
        <translation>The device is not nearby; waiting for it…</translation>
    </message>
</context>
<context>
    <name>DebugView</name>
    <message>
        <source>开发者调试</source>
        <translation>Developer console</translation>
    </message>
    <message>
        <source>全部设备</source>
        <translation>All devices</translation>
    </message>
    <message>
        <source>导出日志</source>
        <translation>Export log</translation>
    </message>
    <message>
        <source>清空日志</source>
        <translation>Clear log</translation>
    </message>
    <message>
        <source>已保存到 %1</source>
        <translation>Saved to %1</translation>
    </message>
    <message>
        <source>十六进制，如 00 C0 02 23 C3</source>
        <translation>Hex, e.g. 00 C0 02 23 C3</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>收发日志</source>
        <translation>Frame log</translation>
    </message>
    <message>
        <source>要发送的十六进制帧</source>
        <translation>Hexadecimal frame to send</translation>
    </message>
    <message>
        <source>日志已复制到剪贴板，也可以保存为文本文件，或保存为 Wireshark 能打开的抓包。</source>
        <translation>The log is on the clipboard. You can also save it as a text file, or as a capture that Wireshark opens.</translation>
    </message>
    <message>
        <source>文本 (.txt)</source>
        <translation>Text (.txt)</translation>
    </message>
    <message>
        <source>Wireshark 抓包 (.btsnoop)</source>
        <translation>Wireshark capture (.btsnoop)</translation>
    </message>
    <message>
        <source>已发送</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>已接收</source>
        <translation>received</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>error</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>DeviceInfoCard</name>
    <message>
        <source>设备信息</source>
        <translation>Device information</translation>
    </message>
    <message>
        <source>收起档案</source>
        <translation>Less</translation>
    </message>
    <message>
        <source>完整档案</source>
        <translation>Full profile</translation>
    </message>
    <message>
        <source>充电盒电压</source>
        <translation>Charger voltage</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>烟杆固件</source>
        <translation>Holder firmware</translation>
    </message>
    <message>
        <source>充电盒固件</source>
        <translation>Charger firmware</translation>
    </message>
    <message>
        <source>软件版本</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>烟杆产品号</source>
        <translation>Holder product no.</translation>
    </message>
    <message>
        <source>充电盒产品号</source>
        <translation>Charger product no.</translation>
    </message>
    <message>
        <source>已展开</source>
        <translation>Expanded</translation>
    </message>
    <message>
        <source>已收起</source>
        <translation>Collapsed</translation>
    </message>
</context>
<context>
    <name>ExportSheet</name>
    <message>
        <source>导出日志</source>
        <translation>Export log</translation>
    </message>
    <message>
        <source>日志已复制到剪贴板，也可以保存为文本文件。</source>
        <translation>The log is on the clipboard; you can also save it as a text file.</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>“%1”已存在，要替换它吗？</source>
        <translation>“%1” already exists. Replace it?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
</context>
<context>
    <name>FindDeviceCard</name>
    <message>
        <source>停止震动</source>
        <translation>Stop vibrating</translation>
    </message>
    <message>
        <source>震动寻机</source>
        <translation>Find device</translation>
    </message>
    <message>
        <source>正在震动中…</source>
        <translation>Vibrating…</translation>
    </message>
    <message>
        <source>震动 10 秒</source>
        <translation>Vibrates for 10 s</translation>
    </message>
</context>
<context>
    <name>Header</name>
    <message>
        <source>刷新设备数据</source>
        <translation>Refresh device data</translation>
    </message>
    <message>
        <source>偏好与控制</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>正在刷新设备数据</source>
        <translation>Refreshing device data</translation>
    </message>
</context>
<context>
    <name>HealthTile</name>
    <message>
        <source>电池健康</source>
        <translation>Battery health</translation>
    </message>
    <message>
        <source>约 %1 循环 · %2</source>
        <translation>about %1 cycles · %2</translation>
    </message>
</context>
<context>
    <name>HeroStage</name>
    <message>
        <source>切换机身配色，当前为%1</source>
        <translation>Change the device colour, now %1</translation>
    </message>
</context>
<context>
    <name>HistoryCard</name>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>今天尚无记录</source>
        <translation>No sticks recorded today</translation>
    </message>
    <message>
        <source>今天 %1 根</source>
        <translation>Today %1 sticks</translation>
    </message>
    <message>
        <source>每日用量、电量与电压趋势</source>
        <translation>Daily use, charge and voltage over time</translation>
    </message>
    <message>
        <source>近 7 天平均 %1 根/天</source>
        <translation>%1 sticks a day over the last 7 days</translation>
    </message>
</context>
<context>
    <name>HistoryView</name>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>每日用量</source>
        <translation>Daily use</translation>
    </message>
    <message>
        <source>本周尚无记录</source>
        <translation>Nothing recorded this week</translation>
    </message>
    <message>
        <source>近 30 天尚无记录</source>
        <translation>Nothing recorded in 30 days</translation>
    </message>
    <message>
        <source>近 30 天平均 %1 根/天</source>
        <translation>%1 sticks a day over 30 days</translation>
    </message>
    <message>
        <source>近 7 天平均 %1 根/天</source>
        <translation>%1 sticks a day over 7 days</translation>
    </message>
    <message>
        <source>7 天</source>
        <translation>7 days</translation>
    </message>
    <message>
        <source>30 天</source>
        <translation>30 days</translation>
    </message>
    <message>
        <source>近 30 天每日用量</source>
        <translation>Daily use, last 30 days</translation>
    </message>
    <message>
        <source>近 7 天每日用量</source>
        <translation>Daily use, last 7 days</translation>
    </message>
    <message>
        <source>充电盒电量</source>
        <translation>Charger level</translation>
    </message>
    <message>
        <source>阴影为充电中</source>
        <translation>Shaded: charging</translation>
    </message>
    <message>
        <source>24 小时</source>
        <translation>24 hours</translation>
    </message>
    <message>
        <source>近 7 天充电盒电量</source>
        <translation>Charger level, last 7 days</translation>
    </message>
    <message>
        <source>近 24 小时充电盒电量</source>
        <translation>Charger level, last 24 hours</translation>
    </message>
    <message>
        <source>电芯电压与健康</source>
        <translation>Cell voltage and health</translation>
    </message>
    <message>
        <source>近 30 天电芯电压</source>
        <translation>Cell voltage, last 30 days</translation>
    </message>
    <message>
        <source>健康度待读取</source>
        <translation>Health not read yet</translation>
    </message>
    <message>
        <source>健康度 %1% · %2</source>
        <translation>Health %1% · %2</translation>
    </message>
    <message>
        <source>导出历史记录</source>
        <translation>Export the history</translation>
    </message>
    <message>
        <source>所有样本保存为 CSV 表格（与 corvanectl history --csv 相同）。</source>
        <translation>Every sample is saved as a CSV sheet (as corvanectl history --csv prints it).</translation>
    </message>
    <message>
        <source>已保存到 %1</source>
        <translation>Saved to %1</translation>
    </message>
    <message>
        <source>显示范围</source>
        <translation>Range</translation>
    </message>
</context>
<context>
    <name>LineChart</name>
    <message>
        <source>暂无数据</source>
        <translation>No data yet</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 个样本，最低 %2，最高 %3</source>
        <translation>%1 samples, lowest %2, highest %3</translation>
    </message>
    <message>
        <source>现在</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>，充电中</source>
        <translation>, charging</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>LockCard</name>
    <message>
        <source>设备锁</source>
        <translation>Device lock</translation>
    </message>
    <message>
        <source>已上锁</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>已解锁</source>
        <translation>Unlocked</translation>
    </message>
    <message>
        <source>状态待读取</source>
        <translation>State unknown</translation>
    </message>
    <message>
        <source>上锁</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>解锁</source>
        <translation>Unlock</translation>
    </message>
</context>
<context>
    <name>Logic</name>
    <message>
        <source>蓝牙已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>待读取电压</source>
        <translation>Voltage not read</translation>
    </message>
    <message>
        <source>满电饱满</source>
        <translation>Full</translation>
    </message>
    <message>
        <source>电压健康</source>
        <translation>Healthy voltage</translation>
    </message>
    <message>
        <source>电量偏低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>建议尽快充电</source>
        <translation>Charge soon</translation>
    </message>
    <message>
        <source>状态极佳</source>
        <translation>Excellent</translation>
    </message>
    <message>
        <source>状态良好</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>轻度衰减</source>
        <translation>Slightly worn</translation>
    </message>
    <message>
        <source>建议关注</source>
        <translation>Worth watching</translation>
    </message>
    <message>
        <source>当前电量偏低，避免长期亏电放置可显著延缓锂电衰减。</source>
        <translation>The level is low: not leaving the battery empty for long slows its wear markedly.</translation>
    </message>
    <message>
        <source>已开启 FlexBattery ECO 模式，有助于延长电芯循环寿命。</source>
        <translation>FlexBattery ECO is on, which helps the cell last more cycles.</translation>
    </message>
    <message>
        <source>若日常无需连续使用，可在「偏好与控制」开启 ECO 模式保护电池寿命。</source>
        <translation>If you rarely need back-to-back use, turn on ECO in Preferences to protect the battery.</translation>
    </message>
    <message>
        <source>蓝牙未开启</source>
        <translation>Bluetooth off</translation>
    </message>
    <message>
        <source>等待唤醒连接</source>
        <translation>Waiting for the device</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>搜索附近设备</source>
        <translation>Searching nearby</translation>
    </message>
    <message>
        <source>正在连接</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>读取设备数据</source>
        <translation>Reading the device</translation>
    </message>
    <message>
        <source>蓝牙已连接 · 充电中</source>
        <translation>Connected · charging</translation>
    </message>
    <message>
        <source>累计加热根数</source>
        <translation>Sticks heated</translation>
    </message>
    <message>
        <source>疑似天数/周期</source>
        <translation>Days or cycles (likely)</translation>
    </message>
    <message>
        <source>待实测确认</source>
        <translation>Not confirmed yet</translation>
    </message>
</context>
<context>
    <name>NavBar</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>NearbyList</name>
    <message>
        <source>附近设备</source>
        <translation>Nearby devices</translation>
    </message>
    <message>
        <source>搜索中… 请开盖唤醒 IQOS</source>
        <translation>Searching… open the lid to wake the IQOS</translation>
    </message>
</context>
<context>
    <name>RawCountersView</name>
    <message>
        <source>原始计数器</source>
        <translation>Raw counters</translation>
    </message>
    <message>
        <source>刷新设备数据</source>
        <translation>Refresh device data</translation>
    </message>
    <message>
        <source>请先连接 IQOS 设备以读取原始计数器。</source>
        <translation>Connect an IQOS device first to read its raw counters.</translation>
    </message>
    <message>
        <source>当前尚未读取到遥测计数器，可点击右上角刷新重试。</source>
        <translation>No counters read yet; refresh (top right) to try again.</translation>
    </message>
    <message>
        <source>说明：0x8E 已实测确认为累计加热根数（含未抽完与 AutoStart 触发），其余寄存器含义待后续实测确认。</source>
        <translation>Note: 0x8E is confirmed as the total of heated sticks (unfinished ones and AutoStart included); the other registers are still to be confirmed.</translation>
    </message>
    <message>
        <source>正在刷新设备数据</source>
        <translation>Refreshing device data</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>LED 指示灯亮度</source>
        <translation>LED brightness</translation>
    </message>
    <message>
        <source>高亮</source>
        <translation>Bright</translation>
    </message>
    <message>
        <source>柔光</source>
        <translation>Soft</translation>
    </message>
    <message>
        <source>FlexPuff 智能延长口数</source>
        <translation>FlexPuff</translation>
    </message>
    <message>
        <source>性能可连抽 · ECO 延长电池寿命</source>
        <translation>Performance: back-to-back · ECO: longer battery life</translation>
    </message>
    <message>
        <source>性能</source>
        <translation>Performance</translation>
    </message>
    <message>
        <source>Pause Mode 暂停模式</source>
        <translation>Pause Mode</translation>
    </message>
    <message>
        <source>AutoStart 插入自动加热</source>
        <translation>AutoStart</translation>
    </message>
    <message>
        <source>SmartGesture 抬手唤醒</source>
        <translation>SmartGesture</translation>
    </message>
    <message>
        <source>仅本地记录本 App 上次写入的值</source>
        <translation>Shows the value this app last wrote</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>偏好与控制</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>机型配色皮肤</source>
        <translation>Device colour</translation>
    </message>
    <message>
        <source>连接 IQOS 后即可调整体验模式与震动提醒。</source>
        <translation>Connect an IQOS to change its modes and vibration alerts.</translation>
    </message>
    <message>
        <source>体验模式</source>
        <translation>Modes</translation>
    </message>
    <message>
        <source>震动与连接</source>
        <translation>Vibration and connection</translation>
    </message>
    <message>
        <source>震动提醒</source>
        <translation>Vibration alerts</translation>
    </message>
    <message>
        <source>加热 · 开始 · 结束 · 充电</source>
        <translation>Heating · ready · ending · charging</translation>
    </message>
    <message>
        <source>待读取</source>
        <translation>Not read yet</translation>
    </message>
    <message>
        <source>已开 %1 项</source>
        <translation>%1 on</translation>
    </message>
    <message>
        <source>自动连接 / 断线重连</source>
        <translation>Connect and reconnect by itself</translation>
    </message>
    <message>
        <source>实验与调试</source>
        <translation>Experimental</translation>
    </message>
    <message>
        <source>原始计数器</source>
        <translation>Raw counters</translation>
    </message>
    <message>
        <source>实验</source>
        <translation>Lab</translation>
    </message>
    <message>
        <source>查看 0x8E 等硬件原始遥测寄存器</source>
        <translation>The device&apos;s raw telemetry registers, 0x8E and others</translation>
    </message>
    <message>
        <source>%1 项</source>
        <translation>%1 items</translation>
    </message>
    <message>
        <source>开发者调试 (BLE 收发日志 / Hex)</source>
        <translation>Developer console (BLE log / hex)</translation>
    </message>
    <message>
        <source>查看原始数据包、手动发送命令、导出日志</source>
        <translation>Raw frames, hand-typed commands, log export</translation>
    </message>
    <message>
        <source>断开当前连接</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>电量通知</source>
        <translation>Battery notifications</translation>
    </message>
    <message>
        <source>电量低于 20% 或充满时提醒</source>
        <translation>When the charger is at 20% or below, or full</translation>
    </message>
    <message>
        <source>关闭窗口后在托盘中运行</source>
        <translation>Keep running in the tray when closed</translation>
    </message>
    <message>
        <source>继续监测电量并发送通知</source>
        <translation>Battery watching and notifications go on</translation>
    </message>
    <message>
        <source>系统电池菜单需要 BlueZ 的实验接口：在 /etc/bluetooth/main.conf 中设置 Experimental = true，然后重启蓝牙服务。</source>
        <translation>The desktop&apos;s battery menu needs BlueZ&apos;s experimental interfaces: set Experimental = true in /etc/bluetooth/main.conf, then restart the Bluetooth service.</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>每日用量、电量与电压趋势，可导出 CSV</source>
        <translation>Daily use, charge and voltage over time, exported as CSV</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>TrackerCard</name>
    <message>
        <source>距上一根</source>
        <translation>Since the last stick</translation>
    </message>
    <message>
        <source>记一次</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>根数增加自动更新</source>
        <translation>Updates when the count rises</translation>
    </message>
    <message>
        <source>点右上角或抽完自动记</source>
        <translation>Tap Record, or it records itself</translation>
    </message>
</context>
<context>
    <name>VibrationSettingsView</name>
    <message>
        <source>震动提醒</source>
        <translation>Vibration alerts</translation>
    </message>
    <message>
        <source>未读取到震动设置，可返回刷新后重试。</source>
        <translation>The vibration settings were not read; go back and refresh to try again.</translation>
    </message>
    <message>
        <source>加热开始</source>
        <translation>Heating starts</translation>
    </message>
    <message>
        <source>可以开始使用</source>
        <translation>Ready to use</translation>
    </message>
    <message>
        <source>即将结束</source>
        <translation>Almost finished</translation>
    </message>
    <message>
        <source>手动结束</source>
        <translation>Stopped by hand</translation>
    </message>
    <message>
        <source>开始充电</source>
        <translation>Charging starts</translation>
    </message>
    <message>
        <source>每次更改后会自动写入设备并回读确认。</source>
        <translation>Each change is written to the device and read back.</translation>
    </message>
</context>
<context>
    <name>corvane::AppTray</name>
    <message>
        <source>显示窗口</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>震动寻机</source>
        <translation>Find device</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>停止震动</source>
        <translation>Stop vibrating</translation>
    </message>
    <message>
        <source>Corvane · 充电盒 %1%</source>
        <translation>Corvane · charger %1%</translation>
    </message>
</context>
<context>
    <name>corvane::Console</name>
    <message>
        <source>请输入文件名</source>
        <translation>Enter a file name</translation>
    </message>
    <message>
        <source>文件名不能包含 “/”</source>
        <translation>A file name cannot contain “/”</translation>
    </message>
    <message>
        <source>文件夹不存在：%1</source>
        <translation>No such folder: %1</translation>
    </message>
    <message>
        <source>不能覆盖：%1 不是普通文件</source>
        <translation>Cannot replace %1: not a regular file</translation>
    </message>
    <message>
        <source>保存失败：%1</source>
        <translation>Could not save: %1</translation>
    </message>
</context>
<context>
    <name>corvane::DeviceValues</name>
    <message>
        <source>待读取</source>
        <translation>Not read yet</translation>
    </message>
</context>
<context>
    <name>corvane::TrackerView</name>
    <message>
        <source>暂无记录</source>
        <translation>No record yet</translation>
    </message>
    <message>
        <source>很久以前</source>
        <translation>Long ago</translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation>Just now</translation>
    </message>
    <message>
        <source>%1 分钟前</source>
        <translation>%1 min ago</translation>
    </message>
    <message>
        <source>%1 小时前</source>
        <translation>%1 h ago</translation>
    </message>
    <message>
        <source>%1 小时 %2 分</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 天前</source>
        <translation>%1 days ago</translation>
    </message>
    <message>
        <source>%1 天 %2 小时</source>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <source>充电盒电量低</source>
        <translation>Charger battery low</translation>
    </message>
    <message>
        <source>充电盒电量为 %1%，请及时充电。</source>
        <translation>The charger is at %1%. Charge it soon.</translation>
    </message>
    <message>
        <source>充电盒已充满</source>
        <translation>Charger full</translation>
    </message>
    <message>
        <source>充电盒电量已达 100%。</source>
        <translation>The charger has reached 100%.</translation>
    </message>
</context>
</TS>
