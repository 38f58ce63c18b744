<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hi" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>खाता</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>लॉग आउट</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>VPN लॉगिन:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>बदलें</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN सदस्यता समाप्त होगी: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>साइट पर नवीनीकृत करें</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>साइट पर VPN सदस्यता खरीदें</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>साइट पर हम कई भुगतान प्रणालियों से भुगतान स्वीकार करते हैं, जिनमें Bitcoin, PayPal, Yandex Money और अन्य शामिल हैं।</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>कॉन्फ़िगरेशन लोड करने में त्रुटि।</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>प्रमाणपत्र लोड करने में त्रुटि।</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>कुंजी लोड करने में त्रुटि।</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>कनेक्शन दिखाएँ</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>VPN स्थान चुनें</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>आपके सिस्टम पर फ़ायरवॉल समर्थित नहीं है।</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>आपके सिस्टम पर समय क्षेत्र बदलना समर्थित नहीं है।</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>डेटा न होने के कारण समय क्षेत्र नहीं बदला गया।</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>VPN सदस्यता समाप्त होगी: %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>साइट पर नवीनीकृत करें</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>साइट पर हम कई भुगतान प्रणालियों से भुगतान स्वीकार करते हैं, जिनमें Bitcoin, PayPal, Yandex Money और अन्य शामिल हैं।</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>अपडेट फ़ाइल का नाम खाली है।</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>पसंदीदा</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>अनुशंसित</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>उपयोगकर्ता नाम</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>पासवर्ड</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>साइन इन करें</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>साइन इन करने के लिए उपयोगकर्ता नाम और पासवर्ड दर्ज करें।</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>गलत उपयोगकर्ता नाम या पासवर्ड</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>डेटा विनिमय के लिए Lumorra तक पहुँच नहीं है</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>इंटरनेट तक पहुँच नहीं है। अपना कनेक्शन जाँचें</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>आपका संस्करण पुराना है। नया Vantrel ऐप www.vantrel.net से डाउनलोड करें</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>लॉग आउट</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>VPN कनेक्शन सक्रिय है।
डिस्कनेक्ट करके लॉग आउट करें?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>क्या आप लॉग आउट करना चाहते हैं?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>बाहर निकलें</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>VPN कनेक्शन सक्रिय है।
डिस्कनेक्ट करके बाहर निकलें?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Vantrel अपडेट</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>नया अपडेट उपलब्ध है। डाउनलोड करें?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>अपडेट डाउनलोड करते समय त्रुटि हुई।</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>अपडेट इंस्टॉल करते समय त्रुटि हुई।</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>अपडेट</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>अपडेट डाउनलोड हो रहा है। कृपया प्रतीक्षा करें...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>रद्द करें</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Ok</source>
        <translation>ठीक है</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>रद्द करें</translation>
    </message>
    <message>
        <source>No</source>
        <translation>नहीं</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>हाँ</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>स्थान</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>कनेक्ट करने के लिए VPN लॉगिन चुनें</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>जारी रखें</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>पसंदीदा</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>मानक VPN</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>डबल VPN</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>सेटिंग्स</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>भाषा:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>VPN प्रोटोकॉल चुनें:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>सिस्टम शुरू होने पर चलाएँ</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>ऐप शुरू होने पर VPN से जुड़ें</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>IP पते के अनुसार समय क्षेत्र बदलें</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>VPN सर्वर से जुड़ने के बाद</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>किल स्विच</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>IPv4, IPv6, DNS4, DNS6 लीक से सुरक्षा</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>स्थानीय उपकरणों तक पहुँच दें</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>प्रिंटर, राउटर आदि</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>संस्करण:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>कनेक्शन विवरण</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>खाता</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>लॉग आउट</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>साइट पर VPN सदस्यता खरीदें</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>साइट पर हम कई भुगतान प्रणालियों से भुगतान स्वीकार करते हैं, जिनमें Bitcoin, PayPal, Yandex Money और अन्य शामिल हैं।</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>कनेक्ट करें</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>फिर से कनेक्ट करें</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>डिस्कनेक्ट करें</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>बाहर निकलें</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>कनेक्ट करें: %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>कनेक्ट हो रहा है: %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>कनेक्टेड: %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>आपका कनेक्शन सुरक्षित नहीं है!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>आपका कनेक्शन एन्क्रिप्टेड और सुरक्षित है!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (अधिक सुरक्षित)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (तेज़)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>HTTPS अनुकरण</translation>
    </message>
</context>
</TS>
