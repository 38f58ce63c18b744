<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>계정</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>로그아웃</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>VPN 로그인:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>변경</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN 구독 만료일: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>사이트에서 갱신</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>사이트에서 VPN 구독 구매</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>사이트에서는 Bitcoin, PayPal, Yandex Money 등 다양한 결제 수단으로 결제할 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>구성을 불러오는 중 오류가 발생했습니다.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>인증서를 불러오는 중 오류가 발생했습니다.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>키를 불러오는 중 오류가 발생했습니다.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>연결 보기</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>VPN 위치 선택</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>이 시스템에서는 방화벽이 지원되지 않습니다.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>이 시스템에서는 시간대 변경이 지원되지 않습니다.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>데이터가 없어 시간대를 변경하지 않았습니다.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN 구독 만료일: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>사이트에서 갱신</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>사이트에서는 Bitcoin, PayPal, Yandex Money 등 다양한 결제 수단으로 결제할 수 있습니다.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>업데이트 파일 이름이 비어 있습니다.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>즐겨찾기</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>추천</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>사용자 이름</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>비밀번호</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>로그인</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>로그인하려면 사용자 이름과 비밀번호를 입력하세요.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>사용자 이름 또는 비밀번호가 올바르지 않습니다</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>데이터 교환을 위한 Lumorra 접근 권한이 없습니다</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>인터넷에 연결할 수 없습니다. 연결을 확인하세요</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>사용 중인 버전이 오래되었습니다. www.vantrel.net에서 새 Vantrel 앱을 다운로드하세요</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>로그아웃</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>VPN 연결이 활성 상태입니다.
연결을 끊고 로그아웃할까요?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>로그아웃하시겠습니까?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>VPN 연결이 활성 상태입니다.
연결을 끊고 종료할까요?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Vantrel 업데이트</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>새 업데이트가 있습니다. 다운로드할까요?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>업데이트를 다운로드하는 중 오류가 발생했습니다.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>업데이트를 설치하는 중 오류가 발생했습니다.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>업데이트를 다운로드하는 중입니다. 잠시 기다려 주세요...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>No</source>
        <translation>아니요</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>예</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>위치</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>연결할 VPN 로그인 선택</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>계속</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>즐겨찾기</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>표준 VPN</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>더블 VPN</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>언어:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>VPN 프로토콜 선택:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>시스템 시작 시 실행</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>앱 시작 시 VPN에 연결</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>IP 주소에 따라 시간대 변경</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>VPN 서버에 연결한 후</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>킬 스위치</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>IPv4, IPv6, DNS4, DNS6 누출 방지</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>로컬 장치 접근 허용</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>프린터, 라우터 등</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>버전:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>연결 세부 정보</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>계정</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>로그아웃</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>사이트에서 VPN 구독 구매</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>사이트에서는 Bitcoin, PayPal, Yandex Money 등 다양한 결제 수단으로 결제할 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>다시 연결</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>연결 끊기</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>연결: %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>연결 중: %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>연결됨: %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>연결이 보호되지 않습니다!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>연결이 암호화되어 보호됩니다!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (더 안전)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (더 빠름)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>HTTPS 위장</translation>
    </message>
</context>
</TS>
