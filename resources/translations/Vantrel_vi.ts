<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Tài khoản</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Đăng xuất</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>Tài khoản VPN:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Đổi</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>Gói VPN hết hạn: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Gia hạn trên trang web</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Mua gói VPN trên trang web</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Trên trang web, chúng tôi nhận thanh toán qua nhiều hệ thống, bao gồm Bitcoin, PayPal, Yandex Money và các hệ thống khác.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Lỗi khi tải cấu hình.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Lỗi khi tải chứng chỉ.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Lỗi khi tải khóa.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Xem kết nối</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>Chọn vị trí VPN</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>Tường lửa không được hỗ trợ trên hệ thống của bạn.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>Hệ thống của bạn không hỗ trợ đổi múi giờ.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>Không đổi múi giờ vì không có dữ liệu.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>Gói VPN hết hạn: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Gia hạn trên trang web</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Trên trang web, chúng tôi nhận thanh toán qua nhiều hệ thống, bao gồm Bitcoin, PayPal, Yandex Money và các hệ thống khác.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>Tên tệp cập nhật bị trống.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Yêu thích</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Đề xuất</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Tên người dùng</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mật khẩu</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Đăng nhập</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Nhập tên người dùng và mật khẩu để đăng nhập.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Sai tên người dùng hoặc mật khẩu</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Không có quyền truy cập Lumorra để trao đổi dữ liệu</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>Không có kết nối Internet. Hãy kiểm tra kết nối</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>Phiên bản của bạn đã cũ. Hãy tải ứng dụng Vantrel mới tại www.vantrel.net</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Đăng xuất</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>Kết nối VPN đang hoạt động.
Ngắt kết nối và đăng xuất?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Bạn có muốn đăng xuất?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Thoát</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>Kết nối VPN đang hoạt động.
Ngắt kết nối và thoát?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Cập nhật Vantrel</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>Đã có bản cập nhật mới. Tải xuống?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Lỗi khi tải bản cập nhật.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Lỗi khi cài đặt bản cập nhật.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Cập nhật</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Đang tải bản cập nhật. Vui lòng chờ...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Không</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Có</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Vị trí</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>Chọn tài khoản VPN để kết nối</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Tiếp tục</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Yêu thích</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>VPN chuẩn</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>VPN kép</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Ngôn ngữ:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>Chọn giao thức VPN:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Khởi chạy cùng hệ thống</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Kết nối VPN khi mở ứng dụng</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Đổi múi giờ theo địa chỉ IP</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>Sau khi kết nối máy chủ VPN</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill switch</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>Chống rò rỉ IPv4, IPv6, DNS4, DNS6</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Cho phép truy cập thiết bị nội bộ</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Máy in, bộ định tuyến, v.v.</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Phiên bản:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Chi tiết kết nối</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>Tài khoản</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Đăng xuất</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Mua gói VPN trên trang web</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>Trên trang web, chúng tôi nhận thanh toán qua nhiều hệ thống, bao gồm Bitcoin, PayPal, Yandex Money và các hệ thống khác.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Kết nối</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Kết nối lại</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Ngắt kết nối</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Thoát</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Kết nối tới %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Đang kết nối tới %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Đã kết nối tới %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>Kết nối của bạn không được bảo vệ!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>Kết nối của bạn đã được mã hóa và bảo vệ!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (an toàn hơn)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (nhanh hơn)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>Giả lập HTTPS</translation>
    </message>
</context>
</TS>
