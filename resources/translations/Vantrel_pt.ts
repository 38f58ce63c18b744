<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>AccountWindow</name>
    <message>
        <source>Account</source>
        <translation>Conta</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Sair da conta</translation>
    </message>
    <message>
        <source>Login VPN:</source>
        <translation>Login VPN:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Alterar</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>A assinatura VPN expira em %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Renovar no site</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Comprar assinatura VPN no site</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>No site aceitamos pagamentos por vários sistemas de pagamento, incluindo Bitcoin, PayPal, Yandex Money e outros.</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Error of loading of the config.</source>
        <translation>Erro ao carregar a configuração.</translation>
    </message>
    <message>
        <source>Error of loading of the certificate.</source>
        <translation>Erro ao carregar o certificado.</translation>
    </message>
    <message>
        <source>Error of loading of the key.</source>
        <translation>Erro ao carregar a chave.</translation>
    </message>
    <message>
        <source>Show connection</source>
        <translation>Mostrar conexão</translation>
    </message>
    <message>
        <source>Select VPN Location</source>
        <translation>Escolher local da VPN</translation>
    </message>
    <message>
        <source>Firewall does not support on your system.</source>
        <translation>O firewall não é compatível com o seu sistema.</translation>
    </message>
    <message>
        <source>Timezone changes does not support on your system.</source>
        <translation>A mudança de fuso horário não é compatível com o seu sistema.</translation>
    </message>
    <message>
        <source>Timezone is not changed because of no data.</source>
        <translation>O fuso horário não foi alterado: sem dados.</translation>
    </message>
    <message>
        <source>VPN subscription expires: %1</source>
        <translation>A assinatura VPN expira em %1</translation>
    </message>
    <message>
        <source>Renew on site</source>
        <translation>Renovar no site</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>No site aceitamos pagamentos por vários sistemas de pagamento, incluindo Bitcoin, PayPal, Yandex Money e outros.</translation>
    </message>
    <message>
        <source>Name of update file is empty.</source>
        <translation>O nome do arquivo de atualização está vazio.</translation>
    </message>
</context>
<context>
    <name>FavoriteServerItemDelegate</name>
    <message>
        <source>Favorite</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Recomendados</translation>
    </message>
</context>
<context>
    <name>LoginWindow</name>
    <message>
        <source>Username </source>
        <translation>Usuário</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Senha</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>You must enter username and password to sign in.</source>
        <translation>Informe usuário e senha para entrar.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Wrong Login/Password.</source>
        <translation>Usuário ou senha incorretos</translation>
    </message>
    <message>
        <source>Application has no access to Lumorra</source>
        <translation>Sem acesso ao Lumorra para troca de dados</translation>
    </message>
    <message>
        <source>Application has no access to network.</source>
        <translation>Sem acesso à Internet. Verifique sua conexão</translation>
    </message>
    <message>
        <source>Your version is outdated. Please, download new Vantrel app on www.vantrel.net</source>
        <translation>Sua versão está desatualizada. Baixe o novo app Vantrel em www.vantrel.net</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Sair da conta</translation>
    </message>
    <message>
        <source>VPN connection is active. 
Disconnect and logout?</source>
        <translation>A conexão VPN está ativa.
Desconectar e sair da conta?</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Deseja sair da conta?</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>VPN connection is active. Disconnect and exit?</source>
        <translation>A conexão VPN está ativa.
Desconectar e sair?</translation>
    </message>
    <message>
        <source>Vantrel Update</source>
        <translation>Atualização do Vantrel</translation>
    </message>
    <message>
        <source>Available new update. Download it?</source>
        <translation>Há uma nova atualização disponível. Baixar agora?</translation>
    </message>
    <message>
        <source>Error during downloading update.</source>
        <translation>Erro ao baixar a atualização.</translation>
    </message>
    <message>
        <source>Error during installing update.</source>
        <translation>Erro ao instalar a atualização.</translation>
    </message>
</context>
<context>
    <name>ProgressDlg</name>
    <message>
        <source>Update</source>
        <translation>Atualização</translation>
    </message>
    <message>
        <source>Downloading update. Please wait...</source>
        <translation>Baixando a atualização. Aguarde...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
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
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>Location</source>
        <translation>Local</translation>
    </message>
</context>
<context>
    <name>SelectionAccountWindow</name>
    <message>
        <source>Select VPN login to connect</source>
        <translation>Escolha o login VPN para conectar</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>ServerListWindow</name>
    <message>
        <source>Favorites</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Standard VPN</source>
        <translation>VPN padrão</translation>
    </message>
    <message>
        <source>Double VPN</source>
        <translation>VPN dupla</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <source>Choose VPN protocol:</source>
        <translation>Escolha o protocolo VPN:</translation>
    </message>
    <message>
        <source>Launch on startup</source>
        <translation>Iniciar com o sistema</translation>
    </message>
    <message>
        <source>Connect to VPN when app is started</source>
        <translation>Conectar à VPN ao abrir o app</translation>
    </message>
    <message>
        <source>Change timezone using IP address</source>
        <translation>Mudar o fuso horário pelo IP</translation>
    </message>
    <message>
        <source>After connection to VPN server</source>
        <translation>Após conectar ao servidor VPN</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill switch</translation>
    </message>
    <message>
        <source>IPv4, IPv6, DNS4, DNS6 leaks protection</source>
        <translation>Sem vazamentos IPv4, IPv6, DNS4, DNS6</translation>
    </message>
    <message>
        <source>Allow access to local devices</source>
        <translation>Permitir acesso a dispositivos locais</translation>
    </message>
    <message>
        <source>Printers, routers, etc</source>
        <translation>Impressoras, roteadores etc.</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versão:</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Connection Details</source>
        <translation>Detalhes da conexão</translation>
    </message>
</context>
<context>
    <name>SubscriptionPurchaseWindow</name>
    <message>
        <source>Account</source>
        <translation>Conta</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Sair da conta</translation>
    </message>
    <message>
        <source>Buy VPN subscription on the site</source>
        <translation>Comprar assinatura VPN no site</translation>
    </message>
    <message>
        <source>On the site we accept payments through various payment systems, including Bitcoin, PayPal, Yandex Money and others.</source>
        <translation>No site aceitamos pagamentos por vários sistemas de pagamento, incluindo Bitcoin, PayPal, Yandex Money e outros.</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Reconectar</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Connect %1</source>
        <translation>Conectar a %1</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Conectando a %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Conectado a %1</translation>
    </message>
    <message>
        <source>Your connection is not secured now!</source>
        <translation>Sua conexão não está protegida!</translation>
    </message>
    <message>
        <source>Your connection is encrypted and secured now!</source>
        <translation>Sua conexão está criptografada e protegida!</translation>
    </message>
</context>
<context>
    <name>VpnProtocol</name>
    <message>
        <source>OpenVPN TCP (safer)</source>
        <translation>OpenVPN TCP (mais seguro)</translation>
    </message>
    <message>
        <source>OpenVPN UDP (faster)</source>
        <translation>OpenVPN UDP (mais rápido)</translation>
    </message>
    <message>
        <source>Imitation HTTPS</source>
        <translation>Imitação de HTTPS</translation>
    </message>
</context>
</TS>
